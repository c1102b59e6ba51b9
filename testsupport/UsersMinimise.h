// A user's minimise of a top-level window, as it reaches the program: under X11 another
// client (a taskbar, a pager) asks the window manager by a WM_CHANGE_STATE message to the
// root window; offscreen the platform reports the state as a window system would.
//   ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(window));
//   EXPECT_TRUE(RunEventsUntil([&] { return window.isMinimized(); }));
#pragma once

class QWidget;

namespace testsupport {

// False when the request could not be made.
bool MinimiseAsAUserDoes(QWidget& window);

}  // namespace testsupport
