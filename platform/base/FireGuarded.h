// Runs an event firing from a Qt input or timer handler. No exception may cross Qt's
// event loop, so a handler's failure stops that firing only, as a container drops the
// failure of an event sink; it is written to standard error. Nothing of the firing's
// object follows it, so what the firing answers (whether its object outlived it) ends here.
//   FireGuarded([&] { return MouseUp.Emit(button, shift, x, y); });
#pragma once

#include <exception>
#include <iostream>

namespace platform {

template <class F>
void FireGuarded(F&& fire) noexcept {
    try {
        fire();
    } catch (const std::exception& e) {
        std::cerr << "event handler failed: " << e.what() << "\n";
    }
}

}  // namespace platform
