// Esc and Enter on a form, as the form's cancel and default buttons have them. Esc: a
// click on the cancel button, or nothing at all on a form that names none (a dialog is
// then not closed by Esc either). Enter: a click on the command button that has the
// focus, or else on the default button; a list opens its current item.
//   platform::ui::SetCancelButton(*this, closeButton);   // Esc anywhere on the form: Close
//   platform::ui::SetCancelButton(*this, nullptr);       // Esc does nothing here
//   platform::ui::SetDefaultButton(*this, okButton);     // Enter anywhere on the form: OK
#pragma once

class QAbstractButton;
class QWidget;

namespace platform::ui {

// From now on an Esc press in `form` or any of its controls clicks `button` while the
// button is enabled and shown; otherwise, and always with no button, the key is taken
// and nothing happens. Windows of their own (a list's drop-down, another dialog) keep
// their Esc. A later call replaces the earlier one.
void SetCancelButton(QWidget& form, QAbstractButton* button);

// From now on an Enter press (Return or the keypad's Enter) in `form` or any of its
// controls clicks the command button that has the focus, activates the current item of
// a list that has it; anywhere else, a value box that takes keys of its own included, it
// clicks `button` while that is enabled and shown. The key is taken in any case, and a
// held key acts once. Windows of their own keep their Enter. `button` is drawn as the
// default; a later call replaces the earlier one. With no button, Enter clicks only the
// focused command button.
void SetDefaultButton(QWidget& form, QAbstractButton* button);

// Gives `form` the Enter of SetDefaultButton unless it has it already: the default is
// the form's own default push button (a message box's), or none where it names none.
// The modal runner does this for every dialog it runs.
void KeepEnterOnCommandButtons(QWidget& form);

// Gives a window, from its making, the Enter of SetDefaultButton with no default yet:
// Enter clicks its focused command button. SetDefaultButton names a default later, and
// the modal runner takes the form's own when it runs it.
void EnterOnCommandButtons(QWidget& window);

}  // namespace platform::ui
