/*
 * Reaches Qt's XCB connection through its X11 native interface and interns atoms on it with a
 * blocking round trip.
 */
#include "platform/ui/X11Session.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace platform::ui {

xcb_connection_t* X11Connection() {
    // qGuiApp is null before the application object exists, and the native interface is null on
    // platforms other than xcb.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t X11Atom(const char* name) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return XCB_ATOM_NONE;
    // only_if_exists is 0, so the server creates a new atom if needed; a failed request gives a
    // null reply.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace platform::ui
