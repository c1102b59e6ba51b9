// The published numbers of the A-scan control (Vistel, and Monela built from it): its
// ProgIDs, dispatch and event numbers and the values its members take. Callers and
// test doubles include this header and nothing else of the control.
//   control->Put(vistel::id::Range, 60.0f);  control->Call(vistel::id::StartOperation);
//   if (mode == vistel::Spectrum) ...
#pragma once

#include <cstdint>

namespace vistel {

using DispId = std::int32_t;  // as platform::DispId

inline constexpr const char* kVistelProgId = "VISTEL.VistelCtrl.1";
inline constexpr const char* kMonelaProgId = "MONELA.MonelaCtrl.1";

// Members of the dispatch interface.
namespace id {
inline constexpr DispId USVelocity = 1;
inline constexpr DispId Range = 2;
inline constexpr DispId DisplayDelay = 3;
inline constexpr DispId ProbeDelay = 4;
inline constexpr DispId DisplayMode = 5;
inline constexpr DispId TTMode = 6;
inline constexpr DispId GateAStart = 7;
inline constexpr DispId GateAWidth = 8;
inline constexpr DispId GateAThreshold = 9;
inline constexpr DispId GateBStart = 10;
inline constexpr DispId GateBWidth = 11;
inline constexpr DispId GateBThreshold = 12;
inline constexpr DispId GateAVisible = 13;
inline constexpr DispId GateBVisible = 14;
inline constexpr DispId PRF = 15;
inline constexpr DispId SmallScreen = 16;
inline constexpr DispId MeasMode = 17;
inline constexpr DispId ProbeAngle = 18;
inline constexpr DispId DACMode = 19;
inline constexpr DispId CurveMode = 20;
inline constexpr DispId HighFFT = 21;
inline constexpr DispId LowFFT = 22;
inline constexpr DispId HighestFFTFreq = 23;
inline constexpr DispId Reject = 24;
inline constexpr DispId Averaging = 25;
inline constexpr DispId GainChange = 26;
inline constexpr DispId StartOperation = 27;
inline constexpr DispId StopOperation = 28;
inline constexpr DispId GetMeasurement = 29;
inline constexpr DispId GetLogic = 30;
inline constexpr DispId AddDACPoint = 31;
inline constexpr DispId DelDACPoint = 32;
inline constexpr DispId SetCurveMileStones = 33;
inline constexpr DispId ClearFFTMarks = 34;
inline constexpr DispId StartVisualFFT = 35;
inline constexpr DispId Freeze = 36;
inline constexpr DispId Unfreeze = 37;
inline constexpr DispId IsFFTPossible = 38;
inline constexpr DispId GetAScanPoints = 39;
inline constexpr DispId GetFFT = 40;
inline constexpr DispId GetFFTMark = 41;
inline constexpr DispId FindFFTPoints = 42;
inline constexpr DispId FindFFTMax = 43;
inline constexpr DispId SetAScanPoints = 44;
inline constexpr DispId SetFFTValues = 45;
inline constexpr DispId SetFFTMarks = 46;
inline constexpr DispId GetAveragedAScan = 47;
inline constexpr DispId ShowFFTSignal = 48;
inline constexpr DispId GetDACArray = 49;
inline constexpr DispId CurveVisible = 50;
inline constexpr DispId OfficeMode = 51;
inline constexpr DispId MakeSnapshot = 52;
inline constexpr DispId Snapshot = 53;
inline constexpr DispId FFTSnapshot = 54;
inline constexpr DispId SetCurvature = 55;
inline constexpr DispId Diameter = 56;
inline constexpr DispId Thickness = 57;
inline constexpr DispId GainString = 58;
inline constexpr DispId GainValue = 59;
inline constexpr DispId OffString = 60;
inline constexpr DispId MeasString = 61;
inline constexpr DispId ZoomMeasure = 62;
inline constexpr DispId ZoomValue = 63;
inline constexpr DispId SetGates = 64;
inline constexpr DispId FindAll = 65;
inline constexpr DispId ColorScheme = 66;
inline constexpr DispId MeasOff = 67;
inline constexpr DispId CalibrateZero = 68;
// 69 is not assigned.
inline constexpr DispId FreezePeak = 70;
inline constexpr DispId MeasUnit = 71;
inline constexpr DispId TOFDMode = 72;
inline constexpr DispId DBMM = 73;
inline constexpr DispId AllowSmallZoom = 74;
inline constexpr DispId NoZoomGain = 75;
inline constexpr DispId DisableSmallZoom = 76;
inline constexpr DispId ClearCurvePoints = 77;
}  // namespace id

// Events of the event interface, with their arguments.
namespace event {
inline constexpr DispId GateMouseMove = 1;      // GateIndex short, NewStart single, NewWidth single, NewThreshold short
inline constexpr DispId HighestFFTChanged = 2;
inline constexpr DispId NewFFTMeasure = 3;      // MeasMode short, Result1 single, Result2 single
inline constexpr DispId BeforeZoom = 4;
inline constexpr DispId AfterZoom = 5;
inline constexpr DispId ZoomKey = 6;            // KeyIndex short
inline constexpr DispId DBMMChange = 7;         // PointCount short, DACPointStruct long by reference
inline constexpr DispId DBMMCancelled = 8;      // Gain single by reference
}  // namespace event

// Members of the picture objects that Snapshot and FFTSnapshot return.
namespace picture {
inline constexpr DispId Type = 3;     // 1: a bitmap
inline constexpr DispId Width = 4;    // pixels
inline constexpr DispId Height = 5;   // pixels
inline constexpr DispId SavePng = 7;  // (path) -> Boolean
}  // namespace picture

// Values of DisplayMode. They travel as 16-bit numbers and compare with them.
enum DisplayMode : std::int16_t {
    FullWave = 0,
    PositiveHalfWave = 1,
    NegativeHalfWave = 2,
    RF = 3,
    Spectrum = 4,
};

// Codes of GetMeasurement (0 measures nothing, only refreshes the zoom read-out).
namespace measure {
inline constexpr std::int16_t GateATime = 1;
inline constexpr std::int16_t GateAPath = 2;
inline constexpr std::int16_t GateADepth = 3;
inline constexpr std::int16_t GateASurfaceDistance = 4;
inline constexpr std::int16_t GateAdB = 5;
inline constexpr std::int16_t GateAHeight = 6;
inline constexpr std::int16_t GateBTime = 7;
inline constexpr std::int16_t GateBPath = 8;
inline constexpr std::int16_t GateBDepth = 9;
inline constexpr std::int16_t GateBSurfaceDistance = 10;
inline constexpr std::int16_t GateBdB = 11;
inline constexpr std::int16_t GateBHeight = 12;
inline constexpr std::int16_t TimeAToB = 13;
inline constexpr std::int16_t PathAToB = 14;
inline constexpr std::int16_t DepthAToB = 15;
inline constexpr std::int16_t SurfaceDistanceAToB = 16;
inline constexpr std::int16_t dBBToA = 17;
inline constexpr std::int16_t GateAdBToDac = 18;
inline constexpr std::int16_t GateBdBToDac = 19;
}  // namespace measure

// ErrorFlag of GetMeasurement.
namespace meas {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNoPosition = 1;
inline constexpr std::int32_t kSaturated = 2;
inline constexpr std::int32_t kNoSignal = 3;
inline constexpr std::int32_t kUnknownCode = 4;
inline constexpr std::int32_t kNoData = 5;
inline constexpr std::int32_t kGateOff = 6;
}  // namespace meas

}  // namespace vistel
