// Dispatch and event numbers of the weld imaging control, its enumerations and the
// ProgID hosts create it by. Hosts and peers include this header and nothing else.
//   auto weld = CreateObject(quarn::kProgId);  weld->Call(quarn::kInitialize);
#pragma once

namespace quarn {

inline constexpr const char* kProgId = "Quarn.QuarnCtrl.1";

enum quarnWorkMode { qrnInspection = 0, qrnPostProcessing = 1 };
enum quarnMeasUnit { qrnMetric = 0, qrnImperial = 1 };
enum quarnSkipNo { qrnHalfSkip = 0, qrnFullSkip = 1 };
enum quarnColorMode { qrnPseudo = 0, qrnPseudo2 = 1, qrnGray = 2, qrnThermal = 3 };
enum quarnMeasMode { qrnMeasL = 0, qrnMeasW = 1 };
enum quarnMarkerColor { qrnRed = 0, qrnGreen = 1 };
enum quarnClearMode { qrnClearL = 0, qrnClearW = 1, qrnClearAll = 2 };

// Properties.
inline constexpr int kWorkingMode = 1;
inline constexpr int kMeasUnit = 2;
inline constexpr int kScanLength = 3;
inline constexpr int kWeldThick = 4;
inline constexpr int kProbeAngle = 5;
inline constexpr int kSkipNo = 6;
inline constexpr int kInitialized = 7;
inline constexpr int kColorMode = 8;
inline constexpr int kTime = 9;
inline constexpr int kDate = 10;
inline constexpr int kDirty = 11;
inline constexpr int kComments = 12;
inline constexpr int kEncoderName = 13;
inline constexpr int kFiltLevel = 14;
inline constexpr int kGainChange = 15;
inline constexpr int kHasDac = 16;
inline constexpr int kNormalized = 17;
inline constexpr int kCommentsCharset = 18;
inline constexpr int kSnapshotsCount = 19;
inline constexpr int kSnapshotPicture = 20;
inline constexpr int kSnapshotAScan = 21;
inline constexpr int kTmpGainChange = 22;
inline constexpr int kInstrument = 42;  // indexed 0..50
inline constexpr int kROIState = 44;
inline constexpr int kMode08 = 46;

// Methods.
inline constexpr int kInitialize = 23;
inline constexpr int kSetAScan = 24;  // ProbePosition, TheSignal (short array by reference)
inline constexpr int kStartScan = 25;
inline constexpr int kStopScan = 26;
inline constexpr int kSaveToFile = 27;
inline constexpr int kLoadFromFile = 28;
inline constexpr int kStartMeasurement = 29;
inline constexpr int kClearMeasurement = 30;
inline constexpr int kGetMeasMarker = 31;
inline constexpr int kRestoreAScan = 32;
inline constexpr int kStopAScanRestore = 33;
inline constexpr int kStartFiltering = 34;
inline constexpr int kStopFiltering = 35;
inline constexpr int kStartGainChange = 36;
inline constexpr int kStopGainChange = 37;
inline constexpr int kAddSnapshot = 38;
inline constexpr int kDeleteSnapshot = 39;
inline constexpr int kRestoreSnapshot = 40;
inline constexpr int kGetSnapshot = 41;
inline constexpr int kStartROI = 43;
inline constexpr int kStopROI = 45;

// Events.
inline constexpr int kGeometryRequest = 1;   // MeasUnit, ScanLength, WeldThick, ProbeAngle, SkipNo, all by reference
inline constexpr int kAScanInfoRequest = 2;  // RequiredRange, RFMode (by reference), RangePoints (by reference)
inline constexpr int kNewMeasurement = 3;    // MeasMode
inline constexpr int kIHaveAScan = 4;        // parentHWnd, AScanLeft, AScanTop, all by reference
inline constexpr int kAScanClosed = 5;
inline constexpr int kNewAScan = 6;  // LPosition
inline constexpr int kFilterChanged = 7;
inline constexpr int kDACRequest = 8;         // CurveMode (by reference), CurvePoints (400 shorts by reference)
inline constexpr int kGainChangeRequest = 9;  // NewGainChange by reference
inline constexpr int kGainChangeEvent = 10;
inline constexpr int kSnapCountChanged = 11;
inline constexpr int kSnapshotMeasurement = 12;  // MeasMode, Pos1, Pos2
inline constexpr int kSnapshotInfo = 13;         // Normalized, GainChange, FiltLevel, AScanPosition
inline constexpr int kROIChanged = 14;
inline constexpr int kIHaveLabel = 15;  // parentHWnd, LblLeft, LblTop, LblWidth, LblHeight, all by reference

}  // namespace quarn

namespace quarn::picture {
// Members of the SnapshotPicture and SnapshotAScan objects, numbered as the A-scan
// control's pictures so that a host reads both alike.
inline constexpr int kType = 3;     // 1: a bitmap
inline constexpr int kWidth = 4;    // pixels
inline constexpr int kHeight = 5;   // pixels
inline constexpr int kSavePng = 7;  // (path) -> Boolean
}  // namespace quarn::picture
