#include "host/ControlSetup.h"

#include "host/DemoBoard.h"
#include "controls/ascan/ids/VistelIds.h"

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

}  // namespace host
