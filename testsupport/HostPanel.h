// A host's own panel slot for a setting, as a host builds it from the public binding
// members: a step button, a caption label and a value box on the host's form, bound by
// reference, and the setting shown on page 0.
//   testsupport::HostPanel panel(form);   panel.Bind(*gain);
//   testsupport::WidgetInput(*panel.box).Key(Qt::Key_Up);
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Dispatch.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"

namespace testsupport {

// Plain widgets with an automation face of no members, so they can be bound by reference.
class HostValueBox : public platform::ui::PictureBox, public platform::Dispatch {
public:
    explicit HostValueBox(QWidget* parent = nullptr) : platform::ui::PictureBox(parent) {}
    platform::Variant InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

class HostLabel : public platform::ui::Label, public platform::Dispatch {
public:
    explicit HostLabel(QWidget* parent = nullptr) : platform::ui::Label(parent) {}
    platform::Variant InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

struct HostPanel {
    // The setting's public binding numbers.
    static constexpr platform::DispId kValueDisplay = 0x68030000;
    static constexpr platform::DispId kCaptionLabel = 0x6803000E;
    static constexpr platform::DispId kParamControl = 0x68030010;
    static constexpr platform::DispId kSetMenus = 0x60030019;

    // The box and label live on the form; the button is the host's alone, as a host
    // that makes it with std::make_shared holds it.
    explicit HostPanel(QWidget& form)
        : button(std::make_shared<platform::outside::ParamControl>()),
          label(platform::outside::MakeSharedWidget<HostLabel>(&form)),
          box(platform::outside::MakeSharedWidget<HostValueBox>(&form)) {
        button->resize(button->sizeHint());
        box->resize(113, 22);
    }

    void Bind(platform::Dispatch& setting) const {
        setting.PutRef(kParamControl, platform::DispatchPtr(button));
        setting.PutRef(kCaptionLabel, platform::DispatchPtr(label));
        setting.PutRef(kValueDisplay, platform::DispatchPtr(box));
        setting.Call(kSetMenus, platform::Array::Of(platform::VarType::Int16, {std::int16_t{0}}));
    }

    std::shared_ptr<platform::outside::ParamControl> button;
    std::shared_ptr<HostLabel> label;
    std::shared_ptr<HostValueBox> box;
};

}  // namespace testsupport
