// A key's step of the cursor: the window system reports the moved cursor as a mouse
// move of its own, which must not count as a second step after the one the key made.
//   step.Place(x + 1, y);  OnMouseMove(...);              // the key's step, reported once
//   if (step.IsEcho(globalX, globalY)) return;             // in the mouse-move handler
#pragma once

#include <optional>

#include "platform/ui/MouseConfinement.h"

namespace controls::scanimage::kit {

class CursorStep {
public:
    // Puts the cursor at the screen point (kept inside any confinement) and expects
    // the move the window system reports for it.
    void Place(int x, int y);
    // Whether a mouse move at the screen point is that report. Any move ends the
    // expectation: a window system that reports no such move loses no later one.
    [[nodiscard]] bool IsEcho(int x, int y);

private:
    std::optional<platform::ui::ScreenPoint> placed_;
};

}  // namespace controls::scanimage::kit
