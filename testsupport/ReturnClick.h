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
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <QEvent>
#include <QMouseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QStyleHints>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/MouseConfinement.h"
#include "testsupport/HeldRectangle.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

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
        return WaitForTheInput(window);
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

// The user works in `panel`, another window of the program: it has the X server's input,
// and the window manager has nothing more to activate.
inline bool WorkIn(QWidget& panel) { return ActivateAsAUserDoes(panel) && WaitForTheInput(panel); }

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

// The host's panel window beside a control's `window`, and the user going between them:
// every return click, `kReturnTries` times, into modes the panel starts.
//   testsupport::ReturnToAMode user(*window, QPoint(800, 100));
//   user.ForEach(std::size(starts), a, b, [&](const testsupport::ReturnClick& click, std::size_t row, QPoint at) {
//       ASSERT_NO_FATAL_FAILURE(user.ComeBack(click, at, start, [&] { return recorded; }));  ...
//   });
class ReturnToAMode {
public:
    ReturnToAMode(QWidget& window, QPoint panelAt) : window_(window), doubleClicks_(*qApp) {
        panel.setGeometry(panelAt.x(), panelAt.y(), 200, 120);
        panel.show();
        shown_ = WaitForTheScreen(panel);
    }
    bool Ready() const { return mouse.Connected() && shown_; }

    // `body` for each return click, try and one of `rows` modes; the point `at` the
    // click's turn of `a` and `b`.
    void ForEach(std::size_t rows, QPoint a, QPoint b, const std::function<void(const ReturnClick&, std::size_t row, QPoint at)>& body) {
        int n = 0;
        for (const ReturnClick& click : kReturnClicks) {
            for (int t = 0; t < kReturnTries; ++t) {
                for (std::size_t row = 0; row < rows; ++row) {
                    SCOPED_TRACE(std::string(click.name) + ", try " + std::to_string(t + 1));
                    body(click, row, click.Point(n++, a, b));
                }
            }
        }
    }

    // The user, working in the panel, starts a mode there with `start`: it waits, holding
    // nothing. The user comes back with `click` at `at` of the window; once `recorded`
    // holds, the click was a double click exactly when it was made again, and the pointer
    // stands where the user clicked.
    void ComeBack(const ReturnClick& click, QPoint at, const std::function<void()>& start, const std::function<bool()>& recorded) {
        ASSERT_TRUE(click.Before(mouse, panel, window_, at));
        ASSERT_TRUE(WorkIn(panel));
        start();
        ASSERT_FALSE(platform::ui::MouseRestriction()) << "the mode waits for the user";
        const int doubled = doubleClicks_.count;
        ASSERT_TRUE(click.ClickAt(mouse, panel, window_, at));
        ASSERT_TRUE(RunEventsUntil(recorded)) << "the click was never recorded";
        EXPECT_EQ(doubleClicks_.count > doubled, click.again) << "Qt made the click a double click";
        EXPECT_EQ(QCursor::pos(), window_.mapToGlobal(at)) << "the pointer where the user clicked";
    }

    RealPointer mouse;
    QWidget panel;  // the host's own panel window, where the user works

private:
    QWidget& window_;
    LongDoubleClickTime longDoubleClicks_;
    DoubleClicks doubleClicks_;
    bool shown_ = false;
};

// Where the last move `watched` saw put the pointer, on the screen.
class LastMove : public QObject {
public:
    explicit LastMove(QObject& watched) { watched.installEventFilter(this); }
    std::optional<QPoint> at;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return false;
    }
};

// The user works in `window`, the pointer resting at `at` of it, where the program saw
// it last. `start` starts a mode there, from the host's shortcut, button or timer: the
// mode holds the pointer at once and places it at its start point, and the host goes on
// with its own work before its loop runs again. Meanwhile the user comes back to `at`
// and clicks there. Once `recorded` holds, the pointer stands where the user clicked.
inline void ClickWhileTheHostWorks(RealPointer& mouse, QWidget& window, QPoint at, const std::function<void()>& start,
                                   const std::function<bool()>& recorded) {
    ASSERT_TRUE(WorkIn(*window.window()));
    LastMove moves(*qApp);  // over the window or a widget of it
    const QPoint there = window.mapToGlobal(at);
    for (const QPoint p : {there + QPoint(8, 6), there}) {
        ASSERT_EQ(mouse.MoveTo(p.x(), p.y()), (platform::ui::ScreenPoint{p.x(), p.y()}));
        ASSERT_TRUE(RunEventsUntil([&] { return moves.at == p; })) << "the program sees the pointer";
    }
    // No events run from the start until the host's work is done, half a second on.
    const auto worked = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    start();
    ASSERT_TRUE(platform::ui::MouseRestriction()) << "the mode holds at once";
    ASSERT_NE(mouse.Position(), (platform::ui::ScreenPoint{there.x(), there.y()})) << "the start places the pointer";
    ASSERT_EQ(mouse.MoveTo(there.x(), there.y()), (platform::ui::ScreenPoint{there.x(), there.y()}));
    mouse.Click(1);
    std::this_thread::sleep_until(worked);
    ASSERT_TRUE(RunEventsUntil(recorded)) << "the click was never recorded";
    EXPECT_EQ(QCursor::pos(), there) << "the pointer where the user clicked";
}

// A mode started in the window the user works in holds the pointer in `area` of
// `window` (right and bottom edges outside) and puts it at the area's middle.
inline void ExpectHeldAtTheMiddle(const QWidget& window, const QRect& area) {
    EXPECT_EQ(HeldRectangle(window), area);
    const QPoint middle(area.left() + area.width() / 2, area.top() + area.height() / 2);
    EXPECT_EQ(QCursor::pos(), window.mapToGlobal(middle)) << "the pointer at the middle";
}

}  // namespace testsupport
