// Whether a window is where the user can see and reach it: it and every window it sits
// in are shown and its top-level window is not minimised. A mode that holds the pointer
// starts on such a window, or on one whose form the host has not shown yet (it holds the
// pointer once the window is first on the screen: WindowConfiner.h); never on one hidden
// or minimised after it was shown.
//   if (!platform::ui::MayStartOn(Window())) return;
#pragma once

class QWidget;

namespace platform::ui {

bool IsOnScreen(const QWidget* window);
// Off the screen only because it was never shown yet: no window it sits in is hidden
// by an explicit hide (as a form hidden or closed after it was shown is), and its form
// is not minimised.
bool NotShownYet(const QWidget* window);
// On the screen or not shown yet.
bool MayStartOn(const QWidget* window);

}  // namespace platform::ui
