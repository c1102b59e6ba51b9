// A user's mouse and key input sent to a widget the way Qt delivers it, for tests of
// the controls that react to it.
//   testsupport::WidgetInput input(button);
//   input.Click({10, 5});  input.Click({10, 5}, Qt::RightButton);
//   input.Key(Qt::Key_Up);  input.KeyStroke(Qt::Key_Right);
//   input.HeldKey(Qt::Key_Return, 3);   // held: three auto-repeats, then let go
#pragma once

#include <QEvent>
#include <QPoint>

class QWidget;

namespace testsupport {

class WidgetInput {
public:
    explicit WidgetInput(QWidget& widget) : widget_(widget) {}

    // One mouse event at `at`; the button is held for a press or double click.
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    // A press and a release at `at`, or at the widget's centre.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void ClickCentre(Qt::MouseButton button = Qt::LeftButton);
    // A key press; KeyStroke follows it with the release.
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = {});
    void KeyStroke(int qtKey);
    // A key held down as X11 gives it: the press, `repeats` pairs of auto-repeated
    // release and press, then the real release.
    void HeldKey(int qtKey, int repeats);

private:
    QWidget& widget_;
};

}  // namespace testsupport
