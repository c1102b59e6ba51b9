#include "platform/ui/OffTheTaskBar.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"
#include "testsupport/MotifHints.h"
#include "testsupport/RunEvents.h"

namespace platform::ui {
namespace {

constexpr std::uint32_t kNormalState = 1;

xcb_window_t Id(QWidget& window) { return static_cast<xcb_window_t>(window.windowHandle()->winId()); }

// The ICCCM state the window manager gave the window; 0 (withdrawn) when it gave none.
std::uint32_t WmState(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    const xcb_atom_t name = X11Atom("WM_STATE");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, Id(window), name, name, 0, 1), nullptr);
    std::uint32_t state = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return state;
}

bool OffTheTaskBar(QWidget& window) { return testsupport::HasWindowState(window, "_NET_WM_STATE_SKIP_TASKBAR"); }

// Sends what the application asked of the X server and waits, without running the
// application's events, until the window manager manages the window: what it read from
// the window as it mapped it, before anything the application does once it is mapped.
bool ManagedWithoutTheApplicationsEvents(QWidget& window) {
    xcb_flush(X11Connection());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WmState(window) != kNormalState) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs under openbox (ctest's platform_ui_taskbar_wm); offscreen there is no task bar.
// The window manager reads the window's state as it maps it: the window is off the task
// bar from its first appearance, and again each time it is shown after it was hidden.
TEST(OffTheTaskBar, TheWindowManagerFindsItAsItMapsTheWindowEachTimeItIsShown) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    QWidget window;
    window.setFixedSize(200, 100);
    KeepOffTheTaskBar(window);
    for (const char* when : {"first shown", "shown again after it was hidden"}) {
        SCOPED_TRACE(when);
        window.show();
        ASSERT_TRUE(ManagedWithoutTheApplicationsEvents(window));
        EXPECT_TRUE(OffTheTaskBar(window));
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return window.windowHandle()->isExposed(); }));
        window.hide();
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return WmState(window) != kNormalState; }));
    }
}

// Counts the times the window is exposed, each a map by the window manager.
class Exposures : public QObject {
public:
    explicit Exposures(QWindow& window) : window_(window) { window_.installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_.isExposed()) ++count;
        return false;
    }

private:
    QWindow& window_;
};

// Hidden and shown again at once, the window manager handles the withdrawal after the
// application wrote the state for the new map, and drops it: the window asks it again.
TEST(OffTheTaskBar, ShownAgainAtOnceAfterItWasHiddenItStaysOff) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    QWidget window;
    window.setFixedSize(200, 100);
    KeepOffTheTaskBar(window);
    window.show();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return WmState(window) == kNormalState && OffTheTaskBar(window); }));
    Exposures exposures(*window.windowHandle());
    for (int time = 0; time < 5; ++time) {
        SCOPED_TRACE(time);
        exposures.count = 0;
        window.hide();
        window.show();
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return exposures.count > 0 && OffTheTaskBar(window); }))
            << "exposed " << exposures.count << " times, WM_STATE " << WmState(window) << ", off the task bar "
            << OffTheTaskBar(window);
    }
}

}  // namespace
}  // namespace platform::ui
