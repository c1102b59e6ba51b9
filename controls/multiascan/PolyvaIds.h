// Dispatch and event numbers of the multichannel A-scan control, as its callers and its
// doubles use them. Every member but ShowFFTSignal takes the channel index first.
//   control->Put(polyva::id::Range, std::int16_t{0}, 250.0f);
//   events->Connect([](DispId e, Args& a) { if (e == polyva::event::DBMMChange) ... });
#pragma once

#include <cstdint>

namespace polyva {

namespace id {
using DispId = std::int32_t;
constexpr DispId StopOperation = 17;
constexpr DispId SetCurvature = 18;
constexpr DispId SetCurveMileStones = 19;
constexpr DispId Freeze = 20;
constexpr DispId SetFFTMarks = 21;
constexpr DispId SetFFTValues = 22;
constexpr DispId AddDACPoint = 23;
constexpr DispId DelDACPoint = 24;
constexpr DispId UnFreeze = 25;
constexpr DispId IsFFTPossible = 26;
constexpr DispId GetMeasurement = 27;
constexpr DispId ShowFFTSignal = 30;
constexpr DispId GetAScanPoints = 31;
constexpr DispId SetAScanPoints = 32;
constexpr DispId GetFFTMark = 33;
constexpr DispId GetFFT = 35;
constexpr DispId CalibrateZero = 36;
constexpr DispId Range = 39;
constexpr DispId ProbeDelay = 40;
constexpr DispId USVelocity = 41;
constexpr DispId DisplayDelay = 42;
constexpr DispId DisplayMode = 43;
constexpr DispId GateAVisible = 44;
constexpr DispId GateBVisible = 45;
constexpr DispId GateAThreshold = 46;
constexpr DispId GateBThreshold = 47;
constexpr DispId ProbeAngle = 48;
constexpr DispId DACMode = 49;
constexpr DispId CurveMode = 50;
constexpr DispId FreezePeak = 51;
constexpr DispId HighFFT = 52;
constexpr DispId LowFFT = 53;
constexpr DispId TOFDMode = 55;
constexpr DispId Reject = 56;
constexpr DispId GateAStart = 57;
constexpr DispId GateAWidth = 58;
constexpr DispId GateBStart = 59;
constexpr DispId GateBWidth = 60;
constexpr DispId MeasMode = 61;
constexpr DispId PRF = 62;
constexpr DispId DBMM = 63;
constexpr DispId GainChange = 64;
constexpr DispId CurveVisible = 65;
constexpr DispId Averaging = 67;
constexpr DispId GetDacArray = 68;
constexpr DispId ClearCurvePoints = 69;
}  // namespace id

namespace event {
// (Index, PointCount, DACPointStruct by reference): the handler may answer an address.
constexpr std::int32_t DBMMChange = 1;
// (Index, Gain by reference): the handler answers the gain for the remaining points.
constexpr std::int32_t DBMMCancelled = 2;
}  // namespace event

}  // namespace polyva
