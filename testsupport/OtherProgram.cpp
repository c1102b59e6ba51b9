/*
 * Runs a second X client with its own connection and one 200 by 150 window, so tests can see how
 * the application behaves when another program holds the focus or sits above it. The constructor
 * opens the connection, creates, names and maps the window, then waits for the focus. When the
 * application is not on X11 or the connection fails, connection_ stays null and every query
 * answers false or does nothing. TakeTheInput and StackedAbove reach the window manager through
 * the root window's EWMH message and property.
 */
#include "testsupport/OtherProgram.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace testsupport {

OtherProgram::OtherProgram() {
    if (platform::ui::X11Connection() == nullptr) return;
    // This is a separate connection, not the application's, so the window belongs to a different
    // client, as a second program's would.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_connection_has_error(c) ? nullptr : xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    window_ = xcb_generate_id(c);
    // The values are in the order the value-mask bits require: background pixel, then event mask.
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 900, 700, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "Other program";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_map_window(c, window_);
    xcb_flush(c);
    // The window manager gives a new window the input once it has framed and mapped it.
    for (int tries = 0; tries < 300 && !HasTheInput(); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

OtherProgram::~OtherProgram() {
    if (connection_) xcb_disconnect(connection_);
}

bool OtherProgram::HasTheInput() const {
    if (!connection_) return false;
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    // A failed request yields a null reply, which counts as not having the input.
    const bool has = focus != nullptr && focus->focus == window_;
    std::free(focus);
    return has;
}

}  // namespace testsupport

namespace testsupport {

void OtherProgram::TakeTheInput() {
    if (!connection_) return;
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (atom && screen) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = atom->atom;
        event.data.data32[0] = 2;  // from a pager
        // Sent to the root window with the substructure masks so that the window manager, which
        // listens there, receives the request.
        xcb_send_event(connection_, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }
    std::free(atom);
}

}  // namespace testsupport

namespace testsupport {

bool OtherProgram::StackedAbove(const QWidget& window) const {
    if (!connection_ || !window.windowHandle()) return false;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_get_property_reply_t* list =
        atom && screen ? xcb_get_property_reply(connection_,
                                                xcb_get_property(connection_, 0, screen->root, atom->atom,
                                                                 XCB_ATOM_WINDOW, 0, 1024),
                                                nullptr)
                       : nullptr;
    // Bottom to top.
    int mine = -1, theirs = -1;
    if (list && list->format == 32) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        const int count = xcb_get_property_value_length(list) / static_cast<int>(sizeof(xcb_window_t));
        const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
        for (int i = 0; i < count; ++i) {
            // Each index overwrites the last, so a window listed twice keeps its highest position.
            if (windows[i] == window_) theirs = i;
            if (windows[i] == id) mine = i;
        }
    }
    std::free(list);
    std::free(atom);
    // True only when both windows are listed and theirs comes later, that is higher; for example,
    // mine at 2 and theirs at 5 gives true.
    return mine >= 0 && theirs > mine;
}

}  // namespace testsupport
