/*
 * Sends the X server a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW for the window, over
 * Qt's own XCB connection, and reports whether the server accepted the request.
 */
#include "platform/ui/WindowSystemClose.h"

#include <cstdlib>

#include <QWidget>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {

bool AskWindowSystemToClose(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window.windowHandle()) return false;
    const xcb_atom_t protocols = X11Atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = X11Atom("WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return false;
    // Zero-initialising leaves the unused data words at 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window.winId());
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With propagate 0 and an empty event mask, the server delivers the event to the client that
    // created the window, this application.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&event));
    // The checked request lets xcb_request_check wait for the server and return an error only when
    // the request was refused.
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    std::free(error);
    return error == nullptr;
}

}  // namespace platform::ui
