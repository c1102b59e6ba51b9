#include "testsupport/UsersMinimise.h"

#include <cstdlib>

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace testsupport {
namespace {

constexpr std::uint32_t kIconicState = 3;

// From a connection of its own, so the request is not one of the program's.
bool AskOverX11(xcb_window_t window) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other)) {
        xcb_disconnect(other);
        return false;
    }
    const char name[] = "WM_CHANGE_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, sizeof name - 1, name), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    bool sent = false;
    if (atom && screen) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom->atom;
        event.data.data32[0] = kIconicState;
        const xcb_void_cookie_t cookie = xcb_send_event_checked(
            other, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
        xcb_generic_error_t* error = xcb_request_check(other, cookie);
        sent = error == nullptr;
        std::free(error);
    }
    std::free(atom);
    xcb_disconnect(other);
    return sent;
}

}  // namespace

bool MinimiseAsAUserDoes(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    if (platform::ui::X11Connection()) return AskOverX11(static_cast<xcb_window_t>(handle->winId()));
    // The platform's own report: spontaneous to the widget, as the window manager's is.
    handle->setWindowStates(Qt::WindowMinimized);
    return true;
}

}  // namespace testsupport
