// Ends an object once control is back in the user-interface thread's event loop, as
// Qt's deleteLater does for its own objects: for an object that may be ended from
// inside one of its own events. User-interface thread only; without an application
// object (so without an event loop) it is ended at once.
//   button.Click.Connect([form] { platform::ui::DeleteLater(form); });  // safe mid-click
#pragma once

#include <functional>

namespace platform::ui {

// Runs `release` where DeleteLater would end the object.
void ReleaseLater(std::function<void()> release);

template <typename T>
void DeleteLater(T* object) {
    ReleaseLater([object] { delete object; });
}

}  // namespace platform::ui
