// The window system's hold on the real pointer against absolute motion: on X11 an active
// pointer grab confined to an input-only window over a rectangle. Pointer barriers stop
// relative motion only; a tablet, a touch screen, a virtual machine's absolute pointer
// and any client's warp pass them, but not a grab's confinement. The application's
// windows keep receiving the pointer's events as they do without the grab.
//   if (GrabPointerInside(rect)) ...;  ...  ReleasePointerGrab();
#pragma once

#include <optional>

#include "platform/ui/MouseConfinement.h"

namespace platform::ui {

// Confines the real pointer to `rect` (screen coordinates, right and bottom edges
// outside), bringing it in when it is outside, and replaces any earlier such grab; in
// force at the X server on return. False, with no grab, where the window system offers
// none or another client holds the pointer.
bool GrabPointerInside(const ScreenRect& rect);
// Lets the pointer go; harmless when there is no grab. The application's end does too.
void ReleasePointerGrab();
// Whether the X server finds a mouse button down now, whoever's window it was pressed
// on; empty where the window system offers no such answer.
std::optional<bool> PointerButtonDown();

}  // namespace platform::ui
