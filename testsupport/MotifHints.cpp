/*
 * Reads window-manager properties of an application window straight from the X server through the
 * application's X connection, so tests see what the server holds. Each reader gives an empty
 * result, nullopt or false, when there is no X connection, no native window, or the atom is
 * unknown.
 */
#include "testsupport/MotifHints.h"

#include <cstdlib>

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace testsupport {

bool OnX11() { return platform::ui::X11Connection() != nullptr; }

std::optional<MotifHints> ReadMotifHints(QWidget& window) {
    xcb_connection_t* connection = platform::ui::X11Connection();
    if (!connection || !window.windowHandle()) return std::nullopt;
    const xcb_atom_t name = platform::ui::X11Atom("_MOTIF_WM_HINTS");
    if (name == XCB_ATOM_NONE) return std::nullopt;
    // Asks for up to five 32-bit values from offset 0, of any type; only the first three are used.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.windowHandle()->winId()), name,
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 5),
        nullptr);
    std::optional<MotifHints> hints;
    // A usable property is 32-bit and at least 12 bytes long, which holds the three values flags,
    // functions and decorations, in that order.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 12) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        hints = MotifHints{v[0], v[1], v[2]};
    }
    std::free(reply);
    return hints;
}

bool HasWindowState(QWidget& window, const char* state) {
    xcb_connection_t* connection = platform::ui::X11Connection();
    const xcb_atom_t property = platform::ui::X11Atom("_NET_WM_STATE");
    const xcb_atom_t wanted = platform::ui::X11Atom(state);
    if (!connection || !window.windowHandle() || property == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.windowHandle()->winId()), property,
                         XCB_ATOM_ATOM, 0, 64),
        nullptr);
    bool has = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
        // Any matching atom in the list sets the result; at most 64 atoms are read.
        for (int i = 0; i < count; ++i) has = has || atoms[i] == wanted;
    }
    std::free(reply);
    return has;
}

}  // namespace testsupport
