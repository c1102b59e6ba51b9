#include "host/ControlSetup.h"

#include "host/DemoBoard.h"
#include "host/VistelMembers.h"

namespace host {

void ControlSetup::Apply(platform::Dispatch& control) {
    control.Put(vistel::kUSVelocity, static_cast<float>(DemoBoard::kVelocityMps));
    control.Put(vistel::kRange, kRangeMm);

    control.Put(vistel::kGateAStart, kGateAStartMm);
    control.Put(vistel::kGateAWidth, kGateAWidthMm);
    control.Put(vistel::kGateAThreshold, kGateAThreshold);
    control.Put(vistel::kGateAVisible, true);

    control.Put(vistel::kGateBStart, kGateBStartMm);
    control.Put(vistel::kGateBWidth, kGateBWidthMm);
    control.Put(vistel::kGateBThreshold, kGateBThreshold);
    control.Put(vistel::kGateBVisible, true);
}

}  // namespace host
