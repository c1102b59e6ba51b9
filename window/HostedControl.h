// A control as its form holds it: the control's own members and events, plus the
// members the form adds to every control it hosts (Visible, ZOrder), as a container's
// extender does.
//   auto menu = HostedControl::Wrap(control);   menu->PutByName("Visible", false);
//   menu->Put(ladrin::menu::MenuNo, std::int16_t{2});   // reaches the control
#pragma once

#include <memory>

#include "platform/com/Dispatch.h"

namespace platform::com {
class Control;
}

namespace window {

class HostedControl : public platform::Dispatch {
public:
    // Outside any control's own numbers.
    static constexpr platform::DispId kVisible = -0x7FFF0001;
    static constexpr platform::DispId kZOrder = -0x7FFF0002;

    explicit HostedControl(std::shared_ptr<platform::com::Control> control) : control_(std::move(control)) {}
    static std::shared_ptr<HostedControl> Wrap(std::shared_ptr<platform::com::Control> control);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override;

    platform::com::Control& Control() const { return *control_; }

private:
    std::shared_ptr<platform::com::Control> control_;
};

}  // namespace window
