#include "platform/com/control/ControlWindow.h"

#include <QPainter>
#include <QPaintEvent>

#include "platform/com/control/Control.h"

namespace platform::com {

ControlWindow::ControlWindow(Control& control, QWidget* parent) : QWidget(parent), control_(&control) {
    // The control paints every pixel of its window.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ControlWindow::~ControlWindow() {
    if (control_) control_->WindowGoing();
}

bool ControlWindow::event(QEvent* event) {
    if (control_ && event->type() != QEvent::Paint && control_->OnWindowEvent(*event)) return true;
    return QWidget::event(event);
}

void ControlWindow::paintEvent(QPaintEvent* event) {
    if (!control_) return;
    QPainter painter(this);
    control_->OnDraw(painter, rect());
}

}  // namespace platform::com
