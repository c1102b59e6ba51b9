// The Qt window of a hosted control: paints through the control's OnDraw and hands
// it the window's other events. Made and owned by Control::CreateControlWindow.
//   QWidget* w = control.CreateControlWindow(parent);   // a ControlWindow
#pragma once

#include <QWidget>

namespace platform::com {

class Control;

class ControlWindow final : public QWidget {
public:
    ControlWindow(Control& control, QWidget* parent);
    ~ControlWindow() override;

    // Called once the control has released the window, so it no longer reaches it.
    void Detach() { control_ = nullptr; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Control* control_;
};

}  // namespace platform::com
