// Turns a widget's Qt mouse events into the MouseUp, Click and DblClick of its
// MouseEvents: a click needs the press on the widget and the release inside it.
//   void mousePressEvent(QMouseEvent* e) override { clicks_.Press(); QWidget::mousePressEvent(e); }
//   void mouseReleaseEvent(QMouseEvent* e) override { clicks_.Release(*e, rect()); }
//   void mouseDoubleClickEvent(QMouseEvent* e) override { clicks_.DoubleClick(*e); }
#pragma once

class QMouseEvent;
class QRect;

namespace platform::ui {

class MouseEvents;

class ClickTracker {
public:
    explicit ClickTracker(MouseEvents& events) : events_(events) {}

    void Press() { pressed_ = true; }
    // Raises MouseUp, then Click when it completes a left click inside `area`.
    void Release(const QMouseEvent& event, const QRect& area);
    void DoubleClick(const QMouseEvent& event);

private:
    MouseEvents& events_;
    bool pressed_ = false;  // a click needs its press on this widget
};

}  // namespace platform::ui
