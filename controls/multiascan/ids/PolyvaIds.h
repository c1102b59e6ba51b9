// The published numbers of the multichannel A-scan control (Polyva): its dispatch and
// event numbers. Channel members take the 0-based channel index first; the display
// modes are the A-scan control's. Callers and doubles include this header.
//   control->Invoke(polyva::id::Freeze, InvokeKind::Method, {Variant::Ref(channel)});
//   if (mode == polyva::RF) ...
#pragma once

#include <cstdint>

#include "controls/ascan/ids/VistelIds.h"

namespace polyva {

inline constexpr const char* kPolyvaProgId = "POLYVA.PolyvaCtrl.1";
inline constexpr int kMaxChannels = 8;
// Raised by the channel members that check their index (Range, ProbeDelay,
// USVelocity, DisplayDelay, DisplayMode).
inline constexpr std::int32_t kInvalidChannelIndex = 0x800A017D;

using DispId = std::int32_t;  // as platform::DispId

// The version of the stored properties; LargeMulti is stored from 1.1 on, and a
// container's bag without a version loads without it.
inline constexpr std::uint16_t kExchangeMajor = 1;
inline constexpr std::uint16_t kExchangeMinor = 1;

// Members of the dispatch interface.
namespace id {
inline constexpr DispId ChannelsCount = 1;
inline constexpr DispId MultiRows = 2;
inline constexpr DispId MultiColumns = 3;
inline constexpr DispId MultiMode = 4;
inline constexpr DispId SingleChannel = 5;
inline constexpr DispId SmallSingle = 6;
inline constexpr DispId MultiViewRows = 7;
inline constexpr DispId MultiViewColumns = 8;
inline constexpr DispId ActiveChannel = 9;
inline constexpr DispId MeasUnit = 10;
inline constexpr DispId ZoomMeasure = 11;
inline constexpr DispId GainValue = 12;
inline constexpr DispId ZoomValue = 13;
inline constexpr DispId LargeMulti = 14;
inline constexpr DispId SetMultiLayout = 15;
inline constexpr DispId StartOperation = 16;
inline constexpr DispId StopOperation = 17;
inline constexpr DispId SetCurvature = 18;
inline constexpr DispId SetCurveMileStones = 19;
inline constexpr DispId Freeze = 20;
inline constexpr DispId SetFFTMarks = 21;
inline constexpr DispId SetFFTValues = 22;
inline constexpr DispId AddDACPoint = 23;
inline constexpr DispId DelDACPoint = 24;
inline constexpr DispId UnFreeze = 25;
inline constexpr DispId IsFFTPossible = 26;
inline constexpr DispId GetMeasurement = 27;
inline constexpr DispId GetLogic = 28;
inline constexpr DispId MeasOff = 29;
inline constexpr DispId ShowFFTSignal = 30;
inline constexpr DispId GetAScanPoints = 31;
inline constexpr DispId SetAScanPoints = 32;
inline constexpr DispId GetFFTMark = 33;
inline constexpr DispId StartVisualFFT = 34;
inline constexpr DispId GetFFT = 35;
inline constexpr DispId CalibrateZero = 36;
inline constexpr DispId ChannelOffset = 37;
inline constexpr DispId MasterChannel = 38;
inline constexpr DispId Range = 39;
inline constexpr DispId ProbeDelay = 40;
inline constexpr DispId USVelocity = 41;
inline constexpr DispId DisplayDelay = 42;
inline constexpr DispId DisplayMode = 43;
inline constexpr DispId GateAVisible = 44;
inline constexpr DispId GateBVisible = 45;
inline constexpr DispId GateAThreshold = 46;
inline constexpr DispId GateBThreshold = 47;
inline constexpr DispId ProbeAngle = 48;
inline constexpr DispId DACMode = 49;
inline constexpr DispId CurveMode = 50;
inline constexpr DispId FreezePeak = 51;
inline constexpr DispId HighFFT = 52;
inline constexpr DispId LowFFT = 53;
inline constexpr DispId ColorScheme = 54;
inline constexpr DispId TOFDMode = 55;
inline constexpr DispId Reject = 56;
inline constexpr DispId GateAStart = 57;
inline constexpr DispId GateAWidth = 58;
inline constexpr DispId GateBStart = 59;
inline constexpr DispId GateBWidth = 60;
inline constexpr DispId MeasMode = 61;
inline constexpr DispId PRF = 62;
inline constexpr DispId DBMM = 63;
inline constexpr DispId GainChange = 64;
inline constexpr DispId CurveVisible = 65;
inline constexpr DispId HighestFFTFreq = 66;
inline constexpr DispId Averaging = 67;
inline constexpr DispId GetDacArray = 68;
inline constexpr DispId ClearCurvePoints = 69;
}  // namespace id

// Events of the event interface.
namespace event {
inline constexpr DispId DBMMChange = 1;
inline constexpr DispId DBMMCancelled = 2;
inline constexpr DispId ActiveChannelChanged = 3;
inline constexpr DispId HighestFFTChanged = 4;
inline constexpr DispId NewFFTMeasure = 5;
inline constexpr DispId GateMouseMove = 6;
inline constexpr DispId BeforeZoom = 7;
inline constexpr DispId AfterZoom = 8;
inline constexpr DispId ZoomKey = 9;
inline constexpr DispId BeforeMulti = 10;
inline constexpr DispId AfterMulti = 11;
}  // namespace event

// Values of DisplayMode, shared with the single A-scan control.
using vistel::DisplayMode;
using enum vistel::DisplayMode;

}  // namespace polyva
