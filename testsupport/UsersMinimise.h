// A user's minimise, restore or move of a top-level window, as it reaches the program: under X11
// another client (a taskbar, a pager) asks the window manager by a WM_CHANGE_STATE or
// _NET_MOVERESIZE_WINDOW message to the root window; offscreen the platform reports the
// state or place as a window system would.
//   ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(window));
//   EXPECT_TRUE(RunEventsUntil([&] { return window.isMinimized(); }));
#pragma once

class QWidget;

namespace testsupport {

// Runs the events until the screen shows the window as the program believes it is, with
// nothing more from the window manager on its way: a shown window mapped, managed in the
// normal state, exposed, where and maximised or not as the program believes; a minimised
// one iconic; a hidden one withdrawn. Under X11 the window manager answers some time
// after Qt has taken a request as done. False when it never does.
bool WaitForTheScreen(QWidget& window);

// Each acts once the screen shows the window as the program believes it is (under X11 the
// window manager answers later). False when that never comes or the request could not be
// made.
bool MinimiseAsAUserDoes(QWidget& window);
// Brings the minimised window back as a taskbar does: asks the window manager to activate it.
bool RestoreAsAUserDoes(QWidget& window);
// Moves the window's frame by `dx`, `dy`.
bool MoveAsAUserDoes(QWidget& window, int dx, int dy);
// Brings the window back and gives it the input, as a click on its taskbar button does:
// a minimised window is restored.
bool ActivateAsAUserDoes(QWidget& window);

}  // namespace testsupport
