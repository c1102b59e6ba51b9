// Esc on a form, as the form's cancel button has it: a click on that button, or nothing
// at all on a form that names none (a dialog is then not closed by Esc either).
//   platform::ui::SetCancelButton(*this, closeButton);   // Esc anywhere on the form: Close
//   platform::ui::SetCancelButton(*this, nullptr);       // Esc does nothing here
#pragma once

class QAbstractButton;
class QWidget;

namespace platform::ui {

// From now on an Esc press in `form` or any of its controls clicks `button` while the
// button is enabled and shown; otherwise, and always with no button, the key is taken
// and nothing happens. Windows of their own (a list's drop-down, another dialog) keep
// their Esc. A later call replaces the earlier one.
void SetCancelButton(QWidget& form, QAbstractButton* button);

}  // namespace platform::ui
