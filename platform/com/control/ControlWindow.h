// The Qt window of a hosted control: paints through the control's OnDraw and hands
// it the window's other events. Made and owned by Control::CreateControlWindow. A host's
// handler of an event the control raises from here, or from a window or timer inside
// this one, may destroy the window or release the control: neither goes while the event
// that raised it is still being handled. No exception from the handling of an event of
// this window, or of a window or timer inside it, reaches Qt's event loop.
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

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The event's handling, inside the guard that event() puts around it.
    bool Handle(QEvent* event);
    // Watches `child` and everything inside it for the input and timers that reach the
    // control around this window's own handler.
    void Watch(QObject* child);

    Control* control_;
};

}  // namespace platform::com
