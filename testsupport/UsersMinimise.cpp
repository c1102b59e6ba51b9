#include "testsupport/UsersMinimise.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace testsupport {
namespace {

constexpr std::uint32_t kIconicState = 3;

// From a connection of its own, so the request is not one of the program's.
bool AskOverX11(xcb_window_t window, const char* message, std::array<std::uint32_t, 5> data) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other)) {
        xcb_disconnect(other);
        return false;
    }
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        other, xcb_intern_atom(other, 0, static_cast<std::uint16_t>(std::strlen(message)), message), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    bool sent = false;
    if (atom && screen) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom->atom;
        for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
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
    if (platform::ui::X11Connection())
        return AskOverX11(static_cast<xcb_window_t>(handle->winId()), "WM_CHANGE_STATE", {kIconicState, 0, 0, 0, 0});
    // The platform's own report: spontaneous to the widget, as the window manager's is.
    handle->setWindowStates(Qt::WindowMinimized);
    return true;
}

bool MoveAsAUserDoes(QWidget& window, int dx, int dy) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    const QPoint to = window.frameGeometry().topLeft() + QPoint(dx, dy);
    if (platform::ui::X11Connection()) {
        // North-west gravity, x and y given, from a pager: the frame's corner goes there.
        constexpr std::uint32_t kMoveFromAPager = 1u | (1u << 8) | (1u << 9) | (2u << 12);
        return AskOverX11(static_cast<xcb_window_t>(handle->winId()), "_NET_MOVERESIZE_WINDOW",
                          {kMoveFromAPager, static_cast<std::uint32_t>(to.x()), static_cast<std::uint32_t>(to.y()), 0, 0});
    }
    handle->setFramePosition(to);
    return true;
}

}  // namespace testsupport
