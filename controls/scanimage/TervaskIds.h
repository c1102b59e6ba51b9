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

}  // namespace tervask
