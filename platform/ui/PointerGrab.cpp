#include "platform/ui/PointerGrab.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {

namespace {

struct Grab {
    xcb_connection_t* connection = nullptr;  // the connection that made the window
    xcb_window_t confineTo = XCB_NONE;       // input-only, under every other window
    bool held = false;
    bool postRoutine = false;  // the application's end lets the pointer go
};

Grab& Current() {
    static Grab grab;
    return grab;
}

// Qt's coordinates are the server's scaled by the one device pixel ratio of the screens.
int Native(int logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }

void Sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

void Release(Grab& g) {
    if (!g.held) return;
    g.held = false;
    // After the application's connection went, the server has let the pointer go with it.
    if (g.connection != X11Connection()) return;
    xcb_ungrab_pointer(g.connection, XCB_CURRENT_TIME);
    xcb_unmap_window(g.connection, g.confineTo);
    // Once this returns, the pointer is free for every client's input.
    Sync(g.connection);
}

// The window the grab reports to. The application's window under the rectangle keeps
// its own cursor shape and sees no crossing into the grab; with none there, the root.
xcb_window_t GrabWindow(const ScreenRect& rect, xcb_window_t root) {
    const QWindow* top = QGuiApplication::topLevelAt(QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    return top != nullptr && top->handle() != nullptr ? static_cast<xcb_window_t>(top->winId()) : root;
}

}  // namespace

bool GrabPointerInside(const ScreenRect& rect) {
    Grab& g = Current();
    xcb_connection_t* c = X11Connection();
    if (c == nullptr) {
        g.held = false;
        return false;
    }
    if (g.connection != c) g = Grab{c, XCB_NONE, false, g.postRoutine};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) return false;

    const QScreen* at = QGuiApplication::screenAt(QPoint(rect.left, rect.top));
    if (at == nullptr) at = QGuiApplication::primaryScreen();
    const qreal ratio = at ? at->devicePixelRatio() : 1.0;
    const int left = Native(rect.left, ratio);
    const int top = Native(rect.top, ratio);
    const int width = std::max(Native(rect.right, ratio) - left, 1);
    const int height = std::max(Native(rect.bottom, ratio) - top, 1);

    if (g.confineTo == XCB_NONE) {
        g.confineTo = xcb_generate_id(c);
        const std::uint32_t overrideRedirect = 1;  // no window manager places or frames it
        xcb_create_window(c, 0, g.confineTo, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    }
    // A grab confines only to a mapped window. Under every other one it takes no event
    // and hides nothing.
    const std::uint32_t place[] = {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                                   static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                   XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, g.confineTo,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT |
                             XCB_CONFIG_WINDOW_STACK_MODE,
                         place);
    xcb_map_window(c, g.confineTo);
    // Owner events: the application's windows get the pointer's events as before. The
    // server brings a pointer that is outside to the nearest edge.
    const xcb_window_t grabWindow = GrabWindow(rect, screen->root);
    const auto grab = [&] {
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 1, grabWindow, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, g.confineTo, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr);
        const std::uint8_t status = reply ? reply->status : XCB_GRAB_STATUS_INVALID_TIME;
        std::free(reply);
        return status;
    };
    std::uint8_t status = grab();
    // The application's own hold on the mouse is of a kind no confining grab replaces:
    // a widget's (a strip's choice, a gate's drag) or the one a button pressed on its
    // window gives. The confinement takes it over; the application's windows keep their
    // events, the release included, since the pointer stays in the rectangle. A grab
    // another client holds stays, and the confinement with it fails.
    if (status == XCB_GRAB_STATUS_ALREADY_GRABBED) {
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber->window()->windowHandle())
            grabber->window()->windowHandle()->setMouseGrabEnabled(false);
        else
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);  // ends only a grab of this client
        status = grab();
    }
    if (status != XCB_GRAB_STATUS_SUCCESS) {
        g.held = true;  // an earlier grab of ours goes too, and the window with it
        Release(g);
        return false;
    }
    g.held = true;
    if (!g.postRoutine) {
        g.postRoutine = true;
        qAddPostRoutine([] {
            Current().postRoutine = false;
            Release(Current());
        });
    }
    return true;
}

void ReleasePointerGrab() { Release(Current()); }

std::optional<bool> PointerButtonDown() {
    xcb_connection_t* c = X11Connection();
    if (c == nullptr) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) return std::nullopt;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    if (reply == nullptr) return std::nullopt;
    constexpr std::uint16_t kButtons =
        XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    const bool down = (reply->mask & kButtons) != 0;
    std::free(reply);
    return down;
}

}  // namespace platform::ui
