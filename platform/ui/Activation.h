// Bringing a window forward without taking the keyboard from a window that holds it: a
// disabled window, or one behind a modal dialog, takes no keys, and activating it would
// leave the tool or dialog over it without the keyboard until it is clicked.
//   if (platform::ui::ActivateIfFocusable(*form)) box->setFocus();
#pragma once

class QWidget;

namespace platform::ui {

// True when `window` (a top-level window) is shown, enabled and not behind a modal dialog.
bool CanTakeFocus(const QWidget& window);

// Raises and activates the top-level window of `widget` when it can take the focus and
// is not already active; returns whether that window can take the focus.
bool ActivateIfFocusable(QWidget& widget);

// Gives the focus of `widget`'s form to `widget` unless a window inside it has it (a
// strip it opened), so that the keys typed into the form reach it once the form has the
// input. Activates nothing.
void FocusWithin(QWidget& widget);

}  // namespace platform::ui
