// The dispatch numbers of the A-scan control's members that the demo calls: a host
// reaches the control only through its dispatch interface.
//   control.Put(vistel::kRange, 60.0f);  control.Call(vistel::kStartOperation);
#pragma once

#include <cstdint>

#include "platform/com/Dispatch.h"

namespace host::vistel {

inline constexpr const char* kProgId = "VISTEL.VistelCtrl.1";

inline constexpr platform::DispId kUSVelocity = 1;
inline constexpr platform::DispId kRange = 2;
inline constexpr platform::DispId kGateAStart = 7;
inline constexpr platform::DispId kGateAWidth = 8;
inline constexpr platform::DispId kGateAThreshold = 9;
inline constexpr platform::DispId kGateBStart = 10;
inline constexpr platform::DispId kGateBWidth = 11;
inline constexpr platform::DispId kGateBThreshold = 12;
inline constexpr platform::DispId kGateAVisible = 13;
inline constexpr platform::DispId kGateBVisible = 14;
inline constexpr platform::DispId kStartOperation = 27;
inline constexpr platform::DispId kStopOperation = 28;
inline constexpr platform::DispId kGetMeasurement = 29;
inline constexpr platform::DispId kGetAScanPoints = 39;

// Measurement codes of GetMeasurement.
inline constexpr std::int16_t kGateAPath = 2;
inline constexpr std::int16_t kGateAHeight = 6;  // % of screen height
inline constexpr std::int16_t kGateBPath = 8;

}  // namespace host::vistel
