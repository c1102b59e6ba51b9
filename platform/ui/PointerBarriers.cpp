#include "platform/ui/PointerBarriers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {

namespace {

struct Barriers {
    xcb_connection_t* connection = nullptr;  // the connection that made them
    std::array<xcb_xfixes_barrier_t, 4> ids{};
    bool raised = false;
    bool postRoutine = false;  // the application's end takes them down
};

Barriers& Current() {
    static Barriers barriers;
    return barriers;
}

// Whether the server offers pointer barriers (XFixes 5); asked once a connection.
bool Supported(xcb_connection_t* c) {
    static xcb_connection_t* asked = nullptr;
    static bool supported = false;
    if (c == asked) return supported;
    asked = c;
    supported = false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (ext == nullptr || !ext->present) return false;
    xcb_xfixes_query_version_reply_t* reply =
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    supported = reply != nullptr && reply->major_version >= 5;
    std::free(reply);
    return supported;
}

// Qt's coordinates are the server's scaled by the one device pixel ratio of the screens.
int Native(int logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }

std::uint16_t Coordinate(int v, int limit) { return static_cast<std::uint16_t>(std::clamp(v, 0, limit)); }

void Drop(Barriers& b) {
    if (!b.raised) return;
    b.raised = false;
    // After the application's connection went, the server has taken them down with it.
    if (b.connection != X11Connection()) return;
    for (const xcb_xfixes_barrier_t id : b.ids) xcb_xfixes_delete_pointer_barrier(b.connection, id);
    // Once this returns, the pointer is free for every client's input.
    std::free(xcb_get_input_focus_reply(b.connection, xcb_get_input_focus(b.connection), nullptr));
}

}  // namespace

bool RaisePointerBarriers(const ScreenRect& rect) {
    Barriers& b = Current();
    Drop(b);
    xcb_connection_t* c = X11Connection();
    if (c == nullptr || !Supported(c)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) return false;

    const QScreen* at = QGuiApplication::screenAt(QPoint(rect.left, rect.top));
    if (at == nullptr) at = QGuiApplication::primaryScreen();
    const qreal ratio = at ? at->devicePixelRatio() : 1.0;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const int left = Native(rect.left, ratio);
    const int top = Native(rect.top, ratio);
    const int right = std::max(Native(rect.right, ratio), left + 1);
    const int bottom = std::max(Native(rect.bottom, ratio), top + 1);

    // Each barrier lets the pointer in and not out. They run across the whole screen,
    // not only along the rectangle's sides: servers test a diagonal move near a corner
    // against a mirrored crossing point, which a side-long barrier would miss.
    struct Line {
        int x1, y1, x2, y2;
        std::uint32_t inward;
    };
    const Line lines[4] = {
        {left, 0, left, height, XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_X},
        {right, 0, right, height, XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_X},
        {0, top, width, top, XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_Y},
        {0, bottom, width, bottom, XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_Y},
    };
    std::array<xcb_void_cookie_t, 4> made{};
    for (std::size_t i = 0; i < 4; ++i) {
        const Line& l = lines[i];
        b.ids[i] = xcb_generate_id(c);
        made[i] = xcb_xfixes_create_pointer_barrier_checked(
            c, b.ids[i], screen->root, Coordinate(l.x1, width), Coordinate(l.y1, height), Coordinate(l.x2, width),
            Coordinate(l.y2, height), l.inward, 0, nullptr);
    }
    // The checks wait for the server: the barriers hold before the mode goes on.
    bool ok = true;
    std::array<bool, 4> exists{};
    for (std::size_t i = 0; i < 4; ++i) {
        xcb_generic_error_t* error = xcb_request_check(c, made[i]);
        exists[i] = error == nullptr;
        ok = ok && exists[i];
        std::free(error);
    }
    if (!ok) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (exists[i]) xcb_xfixes_delete_pointer_barrier(c, b.ids[i]);
        }
        xcb_flush(c);
        return false;
    }
    b.connection = c;
    b.raised = true;
    if (!b.postRoutine) {
        b.postRoutine = true;
        qAddPostRoutine([] {
            Current().postRoutine = false;
            Drop(Current());
        });
    }
    return true;
}

void DropPointerBarriers() { Drop(Current()); }

}  // namespace platform::ui
