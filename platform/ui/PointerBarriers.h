// The window system's own hold on the real pointer: on X11 four one-way XFixes pointer
// barriers around a rectangle, so that the user's mouse cannot take the pointer out of
// it, onto other programs' windows, while a mode confines it. Elsewhere (offscreen)
// there is none and the in-process clamp of MouseConfinement does the work alone.
//   if (RaisePointerBarriers(rect)) ...;  ...  DropPointerBarriers();
#pragma once

#include "platform/ui/MouseConfinement.h"

namespace platform::ui {

// Holds the pointer inside `rect` (screen coordinates, right and bottom edges outside),
// replacing the barriers raised before; they are in force at the X server on return.
// False, with no barriers, where the window system offers none.
bool RaisePointerBarriers(const ScreenRect& rect);
// Takes the barriers down; harmless when there are none. The application's end takes
// them down too.
void DropPointerBarriers();

}  // namespace platform::ui
