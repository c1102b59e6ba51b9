// The container's side of a hosted control: its ambient user mode and its answer to
// the control's requests for a new size.
//   struct FormSite : ControlSite { UserMode AmbientUserMode() const override { return UserMode::Run; } };
#pragma once

namespace platform::com {

class Control;

enum class UserMode { Design, Run };

// A control's size in pixels.
struct Extent {
    int width = 0;
    int height = 0;
    bool operator==(const Extent&) const = default;
};

class ControlSite {
public:
    virtual ~ControlSite() = default;
    virtual UserMode AmbientUserMode() const = 0;
    // The default grants the request: control.SetExtent(extent).
    virtual void RequestExtent(Control& control, Extent extent);
};

}  // namespace platform::com
