// Whether a window is where the user can see and reach it: it and every window it sits
// in are shown and its top-level window is not minimised. A mode that holds the pointer
// starts only on such a window.
//   if (!platform::ui::IsOnScreen(Window())) return;
#pragma once

class QWidget;

namespace platform::ui {

bool IsOnScreen(const QWidget* window);

}  // namespace platform::ui
