/*
 * Puts the demo's screen and both gates onto the A-scan control by dispatch number, and answers
 * the control's gate-drag event by writing the dragged gate's values back.
 */
#include "host/ControlSetup.h"

#include "host/DemoBoard.h"
#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/ConnectionPoint.h"

namespace host {

void ControlSetup::Apply(platform::Dispatch& control) {
    control.Put(vistel::id::USVelocity, static_cast<float>(DemoBoard::kVelocityMps));
    control.Put(vistel::id::Range, kRangeMm);

    control.Put(vistel::id::GateAStart, kGateAStartMm);
    control.Put(vistel::id::GateAWidth, kGateAWidthMm);
    control.Put(vistel::id::GateAThreshold, kGateAThreshold);
    control.Put(vistel::id::GateAVisible, true);

    control.Put(vistel::id::GateBStart, kGateBStartMm);
    control.Put(vistel::id::GateBWidth, kGateBWidthMm);
    control.Put(vistel::id::GateBThreshold, kGateBThreshold);
    control.Put(vistel::id::GateBVisible, true);
}

void ControlSetup::AnswerGateDrags(platform::Dispatch& control) {
    platform::ConnectionPoint* events = control.Events();
    // A control without an event source gets no handler, and a drag then leaves the gates where
    // Apply put them.
    if (events == nullptr) return;
    events->Connect([&control](platform::DispId event, platform::Args& args) {
        if (event != vistel::event::GateMouseMove || args.size() != 4) return;
        // The first argument picks the gate (0 for gate A, any other value for gate B); the rest
        // are start, width and threshold, in that order.
        const bool a = args[0].Value().ToInt16() == 0;
        control.Put(a ? vistel::id::GateAStart : vistel::id::GateBStart, args[1].Value().ToSingle());
        control.Put(a ? vistel::id::GateAWidth : vistel::id::GateBWidth, args[2].Value().ToSingle());
        control.Put(a ? vistel::id::GateAThreshold : vistel::id::GateBThreshold, args[3].Value().ToInt16());
    });
}

}  // namespace host
