// A window of its own that belongs to another program window, its owner, as an owned
// window does: the window manager minimises, restores and stacks it with the owner, and
// an owner disabled while it is open hands it the activation the owner gets (restored,
// clicked), so the keyboard reaches the one window that takes keys.
//   platform::ui::BelongTo(tool, *instrumentWindow);   // before the tool is first shown
// A window made with its owner as Qt parent belongs to it already; this is for a window
// that must not be the owner's child (it would be disabled with the owner).
#pragma once

class QWidget;

namespace platform::ui {

// `window` (a top-level widget) belongs to the top-level window of `owner` from now on,
// for as long as both live.
void BelongTo(QWidget& window, QWidget& owner);

}  // namespace platform::ui
