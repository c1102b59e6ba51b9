// A control created for a test, sited at run time and given its window on a form of
// its own; the window goes when the object does. Header-only over any control class.
//   testsupport::RunningControl<MenuControl> running;
//   running.Control()->Put(ladrin::menu::MenuNo, std::int16_t{3});
//   QWidget* window = running.Window();
#pragma once

#include <memory>
#include <stdexcept>

#include <QWidget>

#include "platform/com/control/AmbientSite.h"

namespace testsupport {

template <class T>
class RunningControl {
public:
    RunningControl() {
        control_->SetSite(&site_);
        window_ = control_->CreateControlWindow(&form_);
        if (window_ == nullptr) throw std::runtime_error("the control made no window");
    }
    ~RunningControl() { control_->DestroyControlWindow(); }
    RunningControl(const RunningControl&) = delete;
    RunningControl& operator=(const RunningControl&) = delete;

    const std::shared_ptr<T>& Control() const { return control_; }
    QWidget* Window() const { return window_; }
    // Destroys the window and makes a new one on the same form, as a host may.
    QWidget* RemakeWindow() {
        control_->DestroyControlWindow();
        window_ = control_->CreateControlWindow(&form_);
        if (window_ == nullptr) throw std::runtime_error("the control made no window");
        return window_;
    }

private:
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    QWidget form_;
    std::shared_ptr<T> control_ = T::Create();
    QWidget* window_ = nullptr;
};

}  // namespace testsupport
