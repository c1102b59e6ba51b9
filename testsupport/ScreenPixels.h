// What the screen shows where a window is, read from the X server's root window: the
// picture every window on the screen is drawn into, as a user sees it (not the window's
// own contents, which the server gives for a covered window too). Compared with what the
// window paints, as Qt renders it.
//   ASSERT_TRUE(testsupport::RunEventsUntil([&] { return testsupport::ScreenShows(*box); }));
#pragma once

class QWidget;

namespace testsupport {

// The share of the window's pixels that the screen shows as the window paints them:
// 0 off X11, for a window that is not on the screen, or one the screen shows black.
double ShareOnTheScreen(QWidget& window);
// True when the screen shows the window as it paints itself (nearly every pixel).
bool ScreenShows(QWidget& window);

}  // namespace testsupport
