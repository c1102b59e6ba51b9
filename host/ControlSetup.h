// How the demo sets the A-scan control up for the steel block, by dispatch number:
// a screen that holds the flaw, the back wall and its repeat, gate A over the flaw
// and gate B over the back wall.
//   ControlSetup::Apply(*control);  control->Call(vistel::id::StartOperation);
#pragma once

#include <cstdint>

#include "platform/com/Dispatch.h"

namespace host {

class ControlSetup {
public:
    static constexpr float kRangeMm = 60.0f;
    static constexpr float kGateAStartMm = 9.0f;
    static constexpr float kGateAWidthMm = 6.0f;
    static constexpr std::int16_t kGateAThreshold = 20;  // %
    static constexpr float kGateBStartMm = 22.0f;
    static constexpr float kGateBWidthMm = 6.0f;
    static constexpr std::int16_t kGateBThreshold = 50;  // %

    // Raises what the control raises (AutomationError).
    static void Apply(platform::Dispatch& control);
    // Sets the gate a user's drag dropped, as a host answers GateMouseMove: the control
    // moves no gate itself. For the control's life.
    static void AnswerGateDrags(platform::Dispatch& control);
};

}  // namespace host
