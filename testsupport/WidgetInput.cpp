/*
 * Builds Qt mouse and key events and hands each straight to the wrapped widget with
 * QApplication::sendEvent, so the widget handles it before the call returns. Click, ClickCentre,
 * KeyStroke and HeldKey are built from the single-event steps Mouse and Key.
 */
#include "testsupport/WidgetInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

void WidgetInput::Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // A release reports no buttons still held, and a press or double click reports the one button,
    // as Qt events carry the button state after the event.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget_.mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&widget_, &event);
}

void WidgetInput::Click(QPoint at, Qt::MouseButton button) {
    Mouse(QEvent::MouseButtonPress, QPointF(at), button);
    Mouse(QEvent::MouseButtonRelease, QPointF(at), button);
}

void WidgetInput::ClickCentre(Qt::MouseButton button) {
    // The halving is done in floating point, so a 101 x 40 widget is clicked at 50.5, 20.
    const QPointF centre(widget_.width() / 2.0, widget_.height() / 2.0);
    Mouse(QEvent::MouseButtonPress, centre, button);
    Mouse(QEvent::MouseButtonRelease, centre, button);
}

void WidgetInput::Key(int qtKey, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
    QApplication::sendEvent(&widget_, &event);
}

void WidgetInput::KeyStroke(int qtKey) {
    Key(qtKey);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &release);
}

void WidgetInput::HeldKey(int qtKey, int repeats) {
    const auto send = [&](QEvent::Type type, bool repeated) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), repeated);
        QApplication::sendEvent(&widget_, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        // Each repeat is a release and then a press, both marked as auto-repeated, so three
        // repeats give eight events in all.
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
}

}  // namespace testsupport
