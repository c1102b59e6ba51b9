#include "platform/ui/OuterGeometry.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {
namespace {

// The frame arrives after the show, as the window manager reparents and moves the
// window; each show, move and resize checks the inside against it again.
class OuterGeometryKeeper : public QObject {
public:
    explicit OuterGeometryKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    void SetOuter(const QRect& outer) {
        outer_ = outer;
        window_.move(outer.topLeft());
        Fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            const QEvent::Type type = event->type();
            if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) Fit();
        }
        return false;
    }

private:
    void Fit() {
        const QWindow* handle = window_.windowHandle();
        const QMargins frame = handle && window_.isVisible() ? handle->frameMargins() : QMargins();
        const QSize inner = outer_.size().shrunkBy(frame).expandedTo(QSize(1, 1));
        if (window_.minimumSize() == inner && window_.maximumSize() == inner) return;
        window_.setFixedSize(inner);
        // A resize goes out from the place Qt last heard of, which the window manager may
        // have left while it framed the window: the frame's place is given again.
        window_.move(outer_.topLeft());
    }

    QWidget& window_;
    QRect outer_;
};

// How long a window manager that says it answers frame requests is waited for.
constexpr std::chrono::milliseconds kFrameAnswerWait{500};

// The 32-bit values of `property` on `window` (empty when it has none of that type).
std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The frame a window manager of the freedesktop conventions will give the window before
// it maps it: asked with _NET_REQUEST_FRAME_EXTENTS, answered in _NET_FRAME_EXTENTS.
QMargins AnnouncedFrame(QWidget& window) {
    xcb_connection_t* c = X11Connection();
    const xcb_atom_t request = X11Atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = X11Atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t supported = X11Atom("_NET_SUPPORTED");
    if (!c || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) return {};
    // The native window carries the hints (type, decorations, fixed size) the answer depends on.
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!geometry) return {};
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    bool answers = false;
    for (const std::uint32_t atom : Cardinals(c, root, supported, XCB_ATOM_ATOM)) answers = answers || atom == request;
    if (!answers) return {};

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerWait;
    for (;;) {
        const auto frame = Cardinals(c, id, extents, XCB_ATOM_CARDINAL);
        // Left, right, top, bottom.
        if (frame.size() == 4) {
            return QMargins(static_cast<int>(frame[0]), static_cast<int>(frame[2]), static_cast<int>(frame[1]),
                            static_cast<int>(frame[3]));
        }
        if (std::chrono::steady_clock::now() >= deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

QMargins FrameMargins(QWidget& window) {
    if (window.isVisible()) {
        const QWindow* handle = window.windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }
    return AnnouncedFrame(window);
}


void MoveFrame(QWidget& window, QPoint corner, const QMargins& frame) {
    if (!window.isVisible() && window.testAttribute(Qt::WA_WState_Created)) corner += QPoint(frame.left(), frame.top());
    window.move(corner);
}

void CentreFrame(QWidget& window, Centring centring) {
    const QScreen* s = window.screen();
    if (!s) return;
    const QSize area = s->geometry().size();
    const QMargins frame = FrameMargins(window);
    const QSize outer = window.size().grownBy(frame);
    const QPoint corner = centring == Centring::HalfTheRoom
                              ? QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2)
                              : QPoint(area.width() / 2 - outer.width() / 2, area.height() / 2 - outer.height() / 2);
    MoveFrame(window, corner, frame);
}

void SetOuterGeometry(QWidget& window, const QRect& outer) {
    OuterGeometryKeeper* keeper = nullptr;
    for (QObject* child : window.children()) {
        if ((keeper = dynamic_cast<OuterGeometryKeeper*>(child))) break;
    }
    if (!keeper) keeper = new OuterGeometryKeeper(window);
    keeper->SetOuter(outer);
}

}  // namespace platform::ui
