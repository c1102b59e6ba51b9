// Keeps a top-level window out of the desktop's task bar: the window manager is told
// (_NET_WM_STATE_SKIP_TASKBAR) each time the window is shown. On X11 only; elsewhere a
// no-op.
//   platform::ui::KeepOffTheTaskBar(*this);   // once, in the form's constructor
#pragma once

class QWidget;

namespace platform::ui {

void KeepOffTheTaskBar(QWidget& window);

}  // namespace platform::ui
