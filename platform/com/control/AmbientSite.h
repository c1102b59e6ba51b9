// A plain container site: a fixed ambient user mode that the host may switch, and
// every size request granted. Enough for hosts and tests that embed a control as is.
//   AmbientSite site(UserMode::Design);  control->SetSite(&site);
#pragma once

#include "platform/com/control/ControlSite.h"

namespace platform::com {

class AmbientSite final : public ControlSite {
public:
    explicit AmbientSite(UserMode mode = UserMode::Run) : mode_(mode) {}
    UserMode AmbientUserMode() const override { return mode_; }
    void SetUserMode(UserMode mode) { mode_ = mode; }

private:
    UserMode mode_;
};

}  // namespace platform::com
