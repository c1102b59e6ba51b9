// Asks the window system to close a top-level window, as a window manager does for its
// close box or a key chord: the X server delivers WM_DELETE_WINDOW to the window. Lets a
// run under a real X server (Xvfb) check what such a close does.
//   if (!platform::ui::AskWindowSystemToClose(*window)) ...;   // not on X11
#pragma once

class QWidget;

namespace platform::ui {

// False when the application does not run on X11 or the window has no native window.
[[nodiscard]] bool AskWindowSystemToClose(QWidget& window);

}  // namespace platform::ui
