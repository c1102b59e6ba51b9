/*
 * Drives the X server's pointer from a connection of its own, opened with the root window of the
 * first screen. Relative XTest steps, one absolute XTest motion and a warp all end by calling
 * Position. Position first makes a round trip on the application's connection, so the
 * application's earlier requests are done, then queries the pointer on root_. Button presses and
 * releases make a round trip after the fake input. Without a connection the moves return a default
 * ScreenPoint and the buttons do nothing.
 */
#include "testsupport/RealPointer.h"

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "platform/ui/X11Session.h"
#include "testsupport/XTestConnection.h"

namespace testsupport {

RealPointer::RealPointer() : connection_(OpenXTestConnection()) {
    if (connection_) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

RealPointer::~RealPointer() {
    if (connection_) xcb_disconnect(connection_);
}

platform::ui::ScreenPoint RealPointer::Position() {
    if (!connection_) return {};
    // The application's own requests (a warp, barriers) come first.
    if (xcb_connection_t* app = platform::ui::X11Connection())
        std::free(xcb_get_input_focus_reply(app, xcb_get_input_focus(app), nullptr));
    // The query on the root window gives screen coordinates; a failed reply yields a default
    // point.
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    const platform::ui::ScreenPoint at = reply ? platform::ui::ScreenPoint{reply->root_x, reply->root_y} : platform::ui::ScreenPoint{};
    std::free(reply);
    return at;
}

platform::ui::ScreenPoint RealPointer::MoveTowards(int x, int y) {
    platform::ui::ScreenPoint at = Position();
    // There are at most 2000 steps, and the loop stops early when a step leaves the pointer where
    // it was. From (0,0) to (25,-3) the steps are (10,-3), (10,0) and (5,0).
    for (int step = 0; step < 2000 && !(at == platform::ui::ScreenPoint{x, y}); ++step) {
        const int dx = std::clamp(x - at.x, -10, 10);
        const int dy = std::clamp(y - at.y, -10, 10);
        // The server applies fake input before it answers the query that follows.
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, static_cast<std::int16_t>(dx),
                            static_cast<std::int16_t>(dy), 0);
        const platform::ui::ScreenPoint next = Position();
        // An unchanged position means something holds the pointer, so further steps would not move
        // it.
        if (next == at) break;
        at = next;
    }
    return at;
}

}  // namespace testsupport

namespace testsupport {

platform::ui::ScreenPoint RealPointer::MoveTo(int x, int y) {
    if (!connection_) return {};
    // Detail 0 makes the motion absolute, relative to root_; MoveTowards passes 1 for relative
    // steps.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    return Position();
}

platform::ui::ScreenPoint RealPointer::WarpTo(int x, int y) {
    if (!connection_) return {};
    // With XCB_NONE as the source window, the warp applies wherever the pointer is.
    xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    return Position();
}

namespace {

// The button number travels as the detail of the fake event.
void Button(xcb_connection_t* c, std::uint8_t type, int button) {
    if (!c) return;
    xcb_test_fake_input(c, type, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Applied once the server answers.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

void RealPointer::Press(int button) { Button(connection_, XCB_BUTTON_PRESS, button); }

void RealPointer::Release(int button) { Button(connection_, XCB_BUTTON_RELEASE, button); }

// No delay comes between press and release; each is applied before the next starts.
void RealPointer::Click(int button) {
    Press(button);
    Release(button);
}

}  // namespace testsupport
