// The application's X11 connection and atoms, for the few window-manager conversations
// Qt has no call for (hints, client messages). Off X11 (offscreen) there is neither.
//   if (xcb_connection_t* c = platform::ui::X11Connection())
//       xcb_change_property(c, ..., platform::ui::X11Atom("_MOTIF_WM_HINTS"), ...);
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace platform::ui {

// Qt's connection to the X server; null when the application does not run on X11.
xcb_connection_t* X11Connection();

// The atom of `name` on that connection; 0 (XCB_ATOM_NONE) off X11 or when the server
// gives none.
std::uint32_t X11Atom(const char* name);

}  // namespace platform::ui
