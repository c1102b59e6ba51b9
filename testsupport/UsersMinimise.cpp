#include "testsupport/UsersMinimise.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QRect>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"
#include "testsupport/RunEvents.h"
#include "testsupport/WindowSystem.h"

namespace testsupport {
namespace {

constexpr std::uint32_t kNormalState = 1;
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

// The state the window manager gives a window it manages (1 normal, 3 iconic), 0 for
// one it withdrew or never managed.
std::uint32_t WmState(xcb_connection_t* c, xcb_window_t id) {
    const xcb_atom_t name = platform::ui::X11Atom("WM_STATE");
    xcb_get_property_reply_t* state = xcb_get_property_reply(c, xcb_get_property(c, 0, id, name, name, 0, 2), nullptr);
    std::uint32_t value = 0;
    if (state && xcb_get_property_value_length(state) >= 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(state));
    std::free(state);
    return value;
}

// Whether the X server holds the window as Qt believes it is: a hidden window unmapped
// and withdrawn by the window manager; a minimised one iconic; any other mapped, managed
// in the normal state, exposed, where Qt believes it is, and maximised or not as Qt
// believes. The window manager has answered what the program asked for.
bool ScreenShows(xcb_connection_t* other, QWidget& window) {
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, id), nullptr);
    if (!attributes) return false;
    const bool mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const bool unmapped = attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    // A window that bypasses the window manager gets no state from it.
    const bool managed = !attributes->override_redirect && WindowManagerRuns(other);
    std::free(attributes);
    const std::uint32_t state = managed ? WmState(other, id) : 0;
    if (!window.isVisible()) return unmapped && state == 0;
    if (window.isMinimized()) return !mapped && (!managed || state == kIconicState);
    if (!mapped || (managed && state != kNormalState) || !window.windowHandle()->isExposed()) return false;
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(other, xcb_get_geometry(other, id), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(other, xcb_translate_coordinates(other, id, screen->root, 0, 0), nullptr);
    const xcb_atom_t maximised = platform::ui::X11Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    xcb_get_property_reply_t* states = xcb_get_property_reply(
        other, xcb_get_property(other, 0, id, platform::ui::X11Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    bool shownMaximised = false;
    if (states) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(states));
        const int count = xcb_get_property_value_length(states) / static_cast<int>(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) shownMaximised = shownMaximised || atoms[i] == maximised;
    }
    const bool shows = size && at && QRect(at->dst_x, at->dst_y, size->width, size->height) == window.geometry() &&
                       shownMaximised == window.isMaximized();
    std::free(size);
    std::free(at);
    std::free(states);
    return shows;
}

}  // namespace

bool WaitForTheScreen(QWidget& window) {
    if (!platform::ui::X11Connection()) return true;
    if (!window.windowHandle()) return !window.isVisible();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    // Once the screen shows it, nothing the window manager still has to do may change it.
    const bool shown = !xcb_connection_has_error(other) && RunEventsUntil([&] {
        return ScreenShows(other, window) && WindowSystemSettled() && ScreenShows(other, window);
    }, std::chrono::seconds(20));
    xcb_disconnect(other);
    return shown;
}

bool MinimiseAsAUserDoes(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    // A user acts on what the screen shows.
    if (!WaitForTheScreen(window)) return false;
    if (platform::ui::X11Connection())
        return AskOverX11(static_cast<xcb_window_t>(handle->winId()), "WM_CHANGE_STATE", {kIconicState, 0, 0, 0, 0});
    // The platform's own report: spontaneous to the widget, as the window manager's is.
    handle->setWindowStates(Qt::WindowMinimized);
    return true;
}

bool RestoreAsAUserDoes(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    if (platform::ui::X11Connection()) {
        // Source 2: a pager or taskbar, which the window manager obeys at once.
        constexpr std::uint32_t kFromAPager = 2;
        return AskOverX11(static_cast<xcb_window_t>(handle->winId()), "_NET_ACTIVE_WINDOW", {kFromAPager, 0, 0, 0, 0});
    }
    handle->setWindowStates(Qt::WindowNoState);
    handle->requestActivate();
    return true;
}

bool MoveAsAUserDoes(QWidget& window, int dx, int dy) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    // A user acts on what the screen shows.
    if (!WaitForTheScreen(window)) return false;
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

bool ActivateAsAUserDoes(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    if (platform::ui::X11Connection()) {
        constexpr std::uint32_t kFromAPager = 2;
        return AskOverX11(static_cast<xcb_window_t>(handle->winId()), "_NET_ACTIVE_WINDOW",
                          {kFromAPager, XCB_CURRENT_TIME, 0, 0, 0});
    }
    handle->setWindowStates(Qt::WindowNoState);
    handle->requestActivate();
    return true;
}

}  // namespace testsupport
