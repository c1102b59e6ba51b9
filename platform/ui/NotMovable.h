// Keeps a fixed top-level window where the program puts it: the window manager is asked
// not to offer moving, resizing, maximising or closing it. On X11 only; elsewhere a no-op.
//   platform::ui::MakeNotMovable(*this);   // once, in the form's constructor
#pragma once

class QWidget;

namespace platform::ui {

// From now on, every time `window` is shown in its normal state (first show, and again
// after a change of its flags), its window-manager functions are set anew, after the ones
// Qt writes from the flags. A maximised or full-screen show keeps Qt's, so the window
// manager lets it take the screen. The window keeps its border and title as its flags
// show them.
void MakeNotMovable(QWidget& window);

}  // namespace platform::ui
