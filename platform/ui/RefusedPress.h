// Runs a user's press (a button, a list choice, a key) from a dialog's Qt handler. No
// error may cross Qt's event loop: a failing step refuses the press, the user reads why
// in a message box, and the dialog goes on.
//   connect(apply, &QPushButton::clicked, this, [this] { RefusingOnError([&] { logic_.Apply(); }); });
#pragma once

#include <exception>
#include <iostream>
#include <string>

#include "platform/ui/MessageBox.h"

namespace platform::ui {

template <class F>
void RefusingOnError(F&& press, const std::string& title = {}) noexcept {
    try {
        press();
    } catch (const std::exception& e) {
        try {
            ShowMessageBox({e.what(), title, MsgButtons::Ok, MsgIcon::Exclamation});
        } catch (const std::exception& shown) {
            std::cerr << "press refused: " << e.what() << " (" << shown.what() << ")\n";
        }
    }
}

}  // namespace platform::ui
