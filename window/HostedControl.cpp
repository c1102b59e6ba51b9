/*
 * Handles the Visible and ZOrder members for the hosted control's window, using dispatch ids of
 * its own. Every other id, name lookup and event subscription goes through to the wrapped control.
 * GetIdOfName matches those two names before asking the control, so a control member with the same
 * name cannot be reached by name.
 */
#include "window/HostedControl.h"

#include <QWidget>

#include "engine/WindowMembers.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/Control.h"

namespace window {

namespace {

// Compares names case-insensitively, one byte at a time. Strings of different length never match,
// so "visible" matches "Visible" but "Visibles" does not.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<HostedControl> HostedControl::Wrap(std::shared_ptr<platform::com::Control> control) {
    // A null control gives a null wrapper, never a wrapper whose control_ is null.
    return control ? std::make_shared<HostedControl>(std::move(control)) : nullptr;
}

platform::Variant HostedControl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    using platform::InvokeKind;
    // The window may be null. Then Visible reads false, a put to it does nothing, and ZOrder does
    // nothing.
    QWidget* window = control_->Window();
    if (id == kVisible) {
        if (kind == InvokeKind::PropertyGet) return platform::Variant(window && !window->isHidden());
        if (kind == InvokeKind::PropertyPut && args.size() == 1) {
            if (window) window->setVisible(args[0].ToBool());
            return {};
        }
        // Any other call kind, or a put without exactly one argument, is refused.
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    if (id == kZOrder) {
        // 0 brings the control to the front, 1 sends it to the back.
        const bool back = !args.empty() && !args[0].IsMissing() && args[0].ToInt16() == 1;
        // A first argument of exactly 1 lowers the window. No argument, a missing one, 0 or any
        // other value raises it.
        if (window) back ? window->lower() : window->raise();
        return {};
    }
    return control_->Invoke(id, kind, args);
}

platform::DispId HostedControl::GetIdOfName(std::string_view name) const {
    if (SameName(name, window_member::kVisible)) return kVisible;
    if (SameName(name, window_member::kZOrder)) return kZOrder;
    return control_->GetIdOfName(name);
}

platform::ConnectionPoint* HostedControl::Events() { return control_->Events(); }

}  // namespace window
