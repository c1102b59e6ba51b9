// A user who worked in another window of the program comes back to a mode waiting in a
// control's window with a click into it, with the X server's own pointer: a touchpad's
// tap or a tool's click (the press and the release reach the server together), a mouse's
// click held 100 ms, or a tap made where the click before it was, within the double-click
// time, the pointer resting there (Qt then delivers the press as a double click, with no
// move before it). The tap and the held click take turns between two points, so that no
// two presses in a row make a double click.
//   testsupport::LongDoubleClickTime doubleClicks;
//   for (const testsupport::ReturnClick& c : testsupport::kReturnClicks)
//       for (int t = 0; t < testsupport::kReturnTries; ++t) {
//           c.Before(mouse, panel, window, at);  WorkIn(panel);  start the mode;
//           c.ClickAt(mouse, panel, window, at);  ...
//       }
#pragma once

#include <chrono>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QStyleHints>
#include <QWidget>

#include "platform/ui/MouseConfinement.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"

namespace testsupport {

struct ReturnClick {
    const char* name;
    std::chrono::milliseconds held;  // from the press to the release
    bool again;                      // at the point of the click before, within the double-click time

    // The point of the `n`th click: `a` every time for a click made again, else `a` and
    // `b` in turn.
    QPoint Point(int n, QPoint a, QPoint b) const { return again || n % 2 == 0 ? a : b; }

    // For a click made again, the click before it: the user goes from over `from` to
    // `at` of `window` and clicks there, before the mode starts; the pointer rests there.
    bool Before(RealPointer& mouse, const QWidget& from, QWidget& window, QPoint at) const {
        if (!again) return true;
        if (!PointAt(mouse, from, window, at)) return false;
        mouse.Click(1);
        return RunEventsUntil([&] { return window.isActiveWindow(); });
    }

    // The user comes back to `at` of `window` and clicks there: from over `from`, or,
    // for a click made again, where the pointer rests; false when the pointer never
    // reached the window.
    bool ClickAt(RealPointer& mouse, const QWidget& from, const QWidget& window, QPoint at) const {
        const QPoint there = window.mapToGlobal(at);
        if (again ? mouse.Position() != platform::ui::ScreenPoint{there.x(), there.y()} : !PointAt(mouse, from, window, at))
            return false;
        mouse.Press(1);
        if (held.count() > 0) RunEventsUntil([] { return false; }, held);
        mouse.Release(1);
        return true;
    }

private:
    static bool PointAt(RealPointer& mouse, const QWidget& from, const QWidget& window, QPoint at) {
        const QPoint away = from.mapToGlobal(from.rect().center());
        mouse.MoveTo(away.x(), away.y());
        const QPoint there = window.mapToGlobal(at);
        return mouse.MoveTo(there.x(), there.y()) == platform::ui::ScreenPoint{there.x(), there.y()} &&
               RunEventsUntil([&] { return window.underMouse(); });
    }
};

inline constexpr ReturnClick kReturnClicks[] = {
    {"a tap", std::chrono::milliseconds(0), false},
    {"a click held 100 ms", std::chrono::milliseconds(100), false},
    {"a tap where the last click was", std::chrono::milliseconds(0), true},
};
inline constexpr int kReturnTries = 5;

// While it lives every press at the last press's place is a double click, however slow
// the machine.
class LongDoubleClickTime {
public:
    LongDoubleClickTime() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(60'000); }
    ~LongDoubleClickTime() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(was_); }
    LongDoubleClickTime(const LongDoubleClickTime&) = delete;
    LongDoubleClickTime& operator=(const LongDoubleClickTime&) = delete;

private:
    int was_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

// The user works in `panel`, another window of the program: it has the input.
inline bool WorkIn(QWidget& panel) {
    return ActivateAsAUserDoes(panel) && RunEventsUntil([&] { return panel.isActiveWindow(); });
}

// Counts the double clicks `watched` gets (the application: all of them), so that a test
// of a click made again sees that Qt made it one.
class DoubleClicks : public QObject {
public:
    explicit DoubleClicks(QObject& watched) { watched.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) ++count;
        return false;
    }
};

}  // namespace testsupport
