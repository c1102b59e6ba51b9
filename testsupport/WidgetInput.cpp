#include "testsupport/WidgetInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

void WidgetInput::Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget_.mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&widget_, &event);
}

void WidgetInput::Click(QPoint at, Qt::MouseButton button) {
    Mouse(QEvent::MouseButtonPress, QPointF(at), button);
    Mouse(QEvent::MouseButtonRelease, QPointF(at), button);
}

void WidgetInput::Key(int qtKey, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
    QApplication::sendEvent(&widget_, &event);
}

}  // namespace testsupport
