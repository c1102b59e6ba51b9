// Dispatch and event numbers of the imaging controls of the Tervask library, with the
// ProgIDs hosts create them by. Hosts and peers include this header and nothing else.
//   auto map = CreateObject(tervask::fmap::kProgId);  map->Call(tervask::fmap::kStartScan);
#pragma once

namespace tervask {

// The measurement unit of Initialize (MapMeasUnit).
enum MapMeasUnit { MapMetric = 0, MapImperial = 1 };

namespace fmap {
inline constexpr const char* kProgId = "TERVASK.FMapCtrl.1";
inline constexpr int kColorMode = 1;
inline constexpr int kTime = 2;
inline constexpr int kTimeOut = 3;
inline constexpr int kEncoderName = 4;
inline constexpr int kComments = 5;
inline constexpr int kDirty = 6;
inline constexpr int kCommentsCharset = 7;
inline constexpr int kInitialize = 8;  // MeasUnit, RegionLength, RegionWidth, RFMode, RangePoints
inline constexpr int kStartScan = 9;
inline constexpr int kStopScan = 10;
inline constexpr int kSetAScan = 11;  // LPosition, AScanPoints (short array by reference)
inline constexpr int kSaveToFile = 12;
inline constexpr int kInstrument = 13;  // indexed 0..50
inline constexpr int kDACNormalize = 14;
inline constexpr int kMode08 = 15;
// Events.
inline constexpr int kCurveRequest = 1;  // CurveMode short by reference, CurvePoints (400 shorts by reference)
}  // namespace fmap

namespace tofd {
inline constexpr const char* kProgId = "TERVASK.TofdCtrl.1";
inline constexpr int kMeasUnit = 1;
inline constexpr int kDisplayDelay = 2;
inline constexpr int kScanDistance = 3;
inline constexpr int kRange = 4;
inline constexpr int kProbeDelay = 5;
inline constexpr int kUSVelocity = 6;
inline constexpr int kBase = 7;
inline constexpr int kColorMode = 8;
inline constexpr int kDirty = 9;
inline constexpr int kDate = 10;
inline constexpr int kTime = 11;
inline constexpr int kAveraging = 12;
inline constexpr int kComments = 13;
inline constexpr int kTimeOut = 14;
inline constexpr int kEncoderName = 15;
inline constexpr int kCommentsCharset = 16;
// MeasUnit, Base, DisplayDelay, Range, RangePoints, ProbeDelay, USVelocity, ScanDistance
inline constexpr int kInitialize = 17;
inline constexpr int kSetAScan = 18;  // LPosition, AScanPoints (short array by reference)
inline constexpr int kStartScan = 19;
inline constexpr int kStopScan = 20;
inline constexpr int kSaveToFile = 21;
inline constexpr int kInstrument = 22;  // indexed 0..50
inline constexpr int kDiscrete = 23;
inline constexpr int kSetDiscreteAScan = 24;  // LPosition, XDeviation, AScanPoints
inline constexpr int kTOFDLogic = 25;
inline constexpr int kTOFDRange = 26;
inline constexpr int kReadTOFDSettings = 27;
inline constexpr int kMode08 = 28;
}  // namespace tofd

// Members of the picture objects FullPic, CurrentPic and AScanPic of both
// post-processing controls.
namespace picture {
inline constexpr int kType = 3;     // 1: a bitmap
inline constexpr int kWidth = 4;    // pixels
inline constexpr int kHeight = 5;   // pixels
inline constexpr int kSavePng = 7;  // (path) -> Boolean
}  // namespace picture

// The map post-processing control.
namespace fmappp {
inline constexpr const char* kProgId = "TERVASK.FMapPPCtrl.1";
inline constexpr int kMeasUnit = 1;
inline constexpr int kScanLength = 2;
inline constexpr int kRegionWidth = 3;
inline constexpr int kInitialized = 4;
inline constexpr int kColorMode = 5;
inline constexpr int kMeasCount = 6;
inline constexpr int kGainChange = 7;
inline constexpr int kFiltLevel = 8;
inline constexpr int kCommentsCharset = 9;
inline constexpr int kHasDAC = 10;
inline constexpr int kDACNormalize = 11;
inline constexpr int kScanTime = 12;
inline constexpr int kEncoderName = 13;
inline constexpr int kComments = 14;
inline constexpr int kSnapCount = 15;
inline constexpr int kFullPic = 16;
inline constexpr int kSnapMeasCount = 17;
inline constexpr int kSnapFiltLevel = 18;
inline constexpr int kSnapNormalized = 19;
inline constexpr int kSnapAScanPos = 20;
inline constexpr int kSnapGainChange = 21;
inline constexpr int kAScanPic = 22;
inline constexpr int kTmpGainChange = 23;
inline constexpr int kCurrentPic = 24;
inline constexpr int kLoadFromFile = 25;       // FileName -> BOOL
inline constexpr int kRecoverAScan = 26;       // AScanParent (window handle), AScanLeft, AScanTop
inline constexpr int kStopAScanRecovery = 27;
inline constexpr int kAddMeasure = 28;         // MeasMode (1 height, 0 length), AScanParent, AScanLeft, AScanTop
inline constexpr int kClearLast = 29;
inline constexpr int kClearAll = 30;
inline constexpr int kStartFiltering = 31;
inline constexpr int kStopFiltering = 32;
inline constexpr int kStartGainChange = 33;    // AScanParent, AScanLeft, AScanTop
inline constexpr int kStopGainChange = 34;
inline constexpr int kAddSnapshot = 35;
inline constexpr int kRestoreSnapshot = 36;    // Index 1..SnapCount
inline constexpr int kDeleteSnapshot = 37;     // Index 1..SnapCount
inline constexpr int kGetSnapshot = 38;        // Index 0 (the current state) or 1..SnapCount
inline constexpr int kInstrument = 39;         // indexed 0..50
inline constexpr int kSnapMeasurement = 40;    // indexed from 0
inline constexpr int kSnapVisibleMeasures = 41;
inline constexpr int kIsSnapMeasVisible = 42;  // Index -> BOOL
inline constexpr int kStartROI = 43;           // AScanParent, AScanLeft, AScanTop
inline constexpr int kStopROI = 44;
inline constexpr int kROIState = 45;
inline constexpr int kFlip = 46;
inline constexpr int kMode08 = 47;
// Events.
inline constexpr int kMeasCountChanged = 1;
inline constexpr int kNewLengthMeas = 2;    // L1, L2
inline constexpr int kAScanClosed = 3;
inline constexpr int kNewAScanPos = 4;      // LPosition
inline constexpr int kNewHeightMeas = 5;    // LPosition, H1, H2
inline constexpr int kMeasFinished = 6;
inline constexpr int kShowMeasRequest = 7;  // AScanParent, AScanLeft, AScanTop by reference
inline constexpr int kFilterChange = 8;
inline constexpr int kGainChangeRequest = 9;  // NewGainChange by reference
inline constexpr int kGainChangeEvent = 10;
inline constexpr int kSnapCountChanged = 11;
inline constexpr int kSnapAScan = 12;          // ParentHWND, AScanLeft, AScanTop by reference
inline constexpr int kMeasPrintRequest = 13;   // PointIndex, MeasResult, AScanPos
inline constexpr int kROIChanged = 14;
inline constexpr int kIHaveLabel = 15;         // declared, never fired
inline constexpr int kSnapROI = 16;            // ROIState
}  // namespace fmappp

// The TOFD post-processing control.
namespace tofdpp {
inline constexpr const char* kProgId = "TERVASK.TofdPPCtrl.1";
inline constexpr int kRectified = 1;
inline constexpr int kColorMode = 2;
inline constexpr int kMeasUnit = 3;
inline constexpr int kBase = 4;
inline constexpr int kScanLength = 5;
inline constexpr int kUSVelocity = 6;
inline constexpr int kProbeDelay = 7;
inline constexpr int kTime = 8;
inline constexpr int kTimeOut = 9;
inline constexpr int kEncoderName = 10;
inline constexpr int kAveraging = 11;
inline constexpr int kAScanRecovery = 12;
inline constexpr int kMeasCount = 13;
inline constexpr int kLinearized = 14;
inline constexpr int kLatRemoved = 15;
inline constexpr int kStraightened = 16;
inline constexpr int kGainChange = 17;
inline constexpr int kCommentsCharset = 18;
inline constexpr int kComments = 19;
inline constexpr int kSnapCount = 20;
inline constexpr int kFullPic = 21;
inline constexpr int kSnapGainChange = 22;
inline constexpr int kSnapBase = 23;
inline constexpr int kSnapUSVelocity = 24;
inline constexpr int kSnapProbeDelay = 25;
inline constexpr int kSnapMeasCount = 26;
inline constexpr int kSnapLateral = 27;
inline constexpr int kSnapStraightened = 28;
inline constexpr int kAScanPic = 29;
inline constexpr int kSnapAScanPos = 30;
inline constexpr int kCurrentPic = 31;
inline constexpr int kTmpGainChange = 32;
inline constexpr int kLoadFromFile = 33;  // FileName → −1 failed, 0 with depths, 1 without
inline constexpr int kSetParams = 34;     // Base, USVelocity, ProbeDelay → BOOL
inline constexpr int kRecoverAScan = 35;  // ParentWnd, AScanLeft, AScanTop
inline constexpr int kStopAScanRecovery = 36;
inline constexpr int kAddMeasure = 37;  // MeasMode (0 length, 1 height), AScanParent, AScanLeft, AScanTop
inline constexpr int kClearLast = 38;
inline constexpr int kClearAll = 39;
inline constexpr int kRemoveLateral = 40;  // AScanParent, AScanLeft, AScanTop
inline constexpr int kRestoreLateralWave = 41;
inline constexpr int kStraighten = 42;  // AScanParent, AScanLeft, AScanTop
inline constexpr int kUndoStraightening = 43;
inline constexpr int kLinearize = 44;
inline constexpr int kUnLinearize = 45;
inline constexpr int kStopGainChange = 46;
inline constexpr int kStartGainChange = 47;  // ParentWnd, AScanLeft, AScanTop
inline constexpr int kAddSnapshot = 48;
inline constexpr int kDeleteSnapshot = 49;   // Index 1..SnapCount
inline constexpr int kRestoreSnapshot = 50;  // Index 1..SnapCount
inline constexpr int kSetZeroLine = 51;      // AScanParent, AScanLeft, AScanTop
inline constexpr int kGetSnapshot = 52;      // Index; 0 the current state
inline constexpr int kInstrument = 53;       // indexed 0..50
inline constexpr int kSnapMeasurement = 54;  // indexed
inline constexpr int kSnapVisibleMeasures = 55;
inline constexpr int kIsSnapMeasVisible = 56;
inline constexpr int kZoomIndex = 57;
inline constexpr int kMaxZoom = 58;
inline constexpr int kGetZoomPercent = 59;
inline constexpr int kSnapZoomIndex = 60;
inline constexpr int kFlip = 61;
inline constexpr int kTOFDLogic = 62;
inline constexpr int kTOFDRange = 63;
inline constexpr int kReadTOFDSettings = 64;  // 0 defaults, 1 machine, 2 user
inline constexpr int kSaveTOFDSettings = 65;  // 1 machine, 2 user
inline constexpr int kMode08 = 66;
// Events.
inline constexpr int kAScanClosed = 1;
inline constexpr int kNewAScanPos = 2;     // LPosition
inline constexpr int kNewHeightMeas = 3;   // LPosition, T1, H1, T2, H2
inline constexpr int kMeasFinished = 4;
inline constexpr int kNewLengthMeas = 5;   // L1, L2
inline constexpr int kMeasCountChanged = 6;
inline constexpr int kLatWave = 7;
inline constexpr int kCannotStraighten = 8;
inline constexpr int kStraightChange = 9;
inline constexpr int kShowMeasRequest = 10;   // AScanParent, AScanLeft, AScanTop by reference
inline constexpr int kGainChangeRequest = 11;  // NewGainChange by reference
inline constexpr int kGainChangeEvent = 12;
inline constexpr int kSnapCountChange = 13;
inline constexpr int kCannotLateral = 14;
inline constexpr int kNewZeroLine = 15;        // 0 applied, 1 refused, 2 negative probe delay
inline constexpr int kSnapshotRestored = 16;   // Linearized, Straightened, Lateral, ParamsOK
inline constexpr int kSnapAScan = 17;          // AScanParent, AScanLeft, AScanTop by reference
inline constexpr int kMeasPrintRequest = 18;   // PointIndex, MeasResult, AScanPos
inline constexpr int kCanMeasureLength = 19;   // NewState
}  // namespace tofdpp

}  // namespace tervask
