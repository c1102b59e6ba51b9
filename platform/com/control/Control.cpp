#include "platform/com/control/Control.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "platform/com/AutomationError.h"
#include "platform/com/control/ControlWindow.h"

namespace platform::com {

void ControlSite::RequestExtent(Control& control, Extent extent) { control.SetExtent(extent); }

Control::~Control() {
    // A derived control destroys its window in its own destructor, while OnDestroy still
    // reaches it; here the window only loses its way back.
    std::lock_guard lock(windowMutex_);
    if (window_) {
        window_->Detach();
        delete window_;
        window_ = nullptr;
    }
}

void Control::InitNew() {
    OnResetState();
    modified_ = false;
}

void Control::OnResetState() {
    PropExchange px = PropExchange::Resetting(version_);
    DoPropExchange(px);
}

void Control::Load(const PropertyBag& bag) {
    PropExchange px = PropExchange::Loading(bag);
    DoPropExchange(px);
    modified_ = false;
}

void Control::Save(PropertyBag& bag) {
    PropExchange px = PropExchange::Saving(bag, version_);
    DoPropExchange(px);
    modified_ = false;
}

namespace {

// Unwinds OnCreate from the event whose handler ended the window or the control.
struct CreationAbandoned {};

}  // namespace

void Control::AbandonCreation() { throw CreationAbandoned{}; }

QWidget* Control::CreateControlWindow(QWidget* parent) {
    if (HasWindow()) return Window();
    // A handler of an event OnCreate raises may release the control.
    const auto hold = Hold();
    auto* window = new ControlWindow(*this, parent);
    const QPointer<ControlWindow> alive(window);
    {
        std::lock_guard lock(windowMutex_);
        window_ = window;
    }
    destroying_ = false;
    ++windowLife_;
    if (modeRule_ == UserModeRule::AtWindowCreation) windowMode_ = AmbientUserMode();
    const bool outer = std::exchange(creating_, true);
    int created = -1;
    try {
        created = OnCreate();
    } catch (const CreationAbandoned&) {
        // The window went (OnDestroy ran for it), or the control was released.
    } catch (...) {
        creating_ = outer;
        throw;
    }
    creating_ = outer;
    if (created == -1) {
        // A handler may have made another window meanwhile: that one stays.
        if (alive.isNull() || Window() != window) return nullptr;
        {
            std::lock_guard lock(windowMutex_);
            window_ = nullptr;
        }
        windowMode_.reset();
        window->Detach();
        delete window;
        return nullptr;
    }
    SetExtent(extent_);
    return window;
}

void Control::DestroyControlWindow() {
    ControlWindow* window = nullptr;
    {
        std::lock_guard lock(windowMutex_);
        window = window_;
    }
    // Asked again by a host's handler of an event OnDestroy raises: the first call ends it.
    if (window == nullptr || destroying_) return;
    // That handler may also delete the host's window, and this one with it.
    const QPointer<ControlWindow> alive(window);
    WindowGoing();
    if (alive.isNull()) return;
    window->Detach();
    delete window;
}

void Control::WindowGoing() {
    // Whoever ends the window (the host deleting its form, a call, the window system), the
    // end holds the control: a handler of an event OnDestroy raises may let it go, and it
    // goes once its window is gone, not under the steps still to run.
    const auto held = Hold();
    if (destroying_) {
        // Deleted while OnDestroy runs, with the host's window that a handler deleted:
        // what OnDestroy still does finds no window.
        ++windowLife_;
        std::lock_guard lock(windowMutex_);
        window_ = nullptr;
        return;
    }
    destroying_ = true;
    ++windowLife_;
    {
        const struct Ending {
            bool& ending;
            ~Ending() { ending = false; }
        } ending{ending_ = true};
        OnDestroy();
    }
    windowMode_.reset();
    std::lock_guard lock(windowMutex_);
    window_ = nullptr;
}

QWidget* Control::Window() const {
    std::lock_guard lock(windowMutex_);
    return window_;
}

void Control::SetExtent(Extent extent) {
    OnSetExtent(extent);
    extent_ = extent;
    if (QWidget* window = Window()) window->setFixedSize(extent.width, extent.height);
}

void Control::SetControlSize(Extent extent) {
    if (site_) {
        site_->RequestExtent(*this, extent);
    } else {
        SetExtent(extent);
    }
}

void Control::InvalidateControl() {
    if (QWidget* window = Window()) window->update();
}

bool Control::PostToWindow(std::function<void()> task) {
    // Holding the lock keeps the window from going while the task is queued; queued
    // tasks of a deleted window are discarded with it.
    std::lock_guard lock(windowMutex_);
    if (window_ == nullptr) return false;
    QMetaObject::invokeMethod(window_, std::move(task), Qt::QueuedConnection);
    return true;
}

void Control::GetNotSupported() { throw AutomationError(err::GetNotSupported); }

void Control::SetNotSupported() { throw AutomationError(err::SetNotSupported); }

}  // namespace platform::com
