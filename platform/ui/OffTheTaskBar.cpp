#include "platform/ui/OffTheTaskBar.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {
namespace {

constexpr std::uint32_t kStateAdd = 1;

// The window's _NET_WM_STATE as the server holds it now.
std::vector<xcb_atom_t> HeldStates(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t state) {
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(held, held + xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t)));
    }
    std::free(reply);
    return atoms;
}

// A window manager reads the state of a window as it maps it, and drops it when the
// window is withdrawn. Before each map the state goes into the property, where Qt adds
// its own to it; once mapped, a window whose state the window manager dropped after all
// (a withdrawal it handled late, after the new property was written) asks it instead.
void SkipTaskBar(const QWindow& handle, bool mapped) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    const xcb_atom_t state = X11Atom("_NET_WM_STATE");
    const xcb_atom_t skip = X11Atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    const auto id = static_cast<xcb_window_t>(handle.winId());
    std::vector<xcb_atom_t> atoms = HeldStates(connection, id, state);
    for (const xcb_atom_t atom : atoms) {
        if (atom == skip) return;
    }
    if (mapped) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = kStateAdd;
        message.data.data32[1] = skip;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        atoms.push_back(skip);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    xcb_flush(connection);
}

// Qt sends the widget its show event before it maps the window, and the window its
// expose event once it is mapped.
class TaskBarKeeper : public QObject {
public:
    explicit TaskBarKeeper(QWidget& window) : QObject(&window), window_(window) {}

    void Watch() {
        QWindow* handle = window_.windowHandle();
        if (!handle || handle == handle_) return;
        if (handle_) handle_->removeEventFilter(this);
        handle_ = handle;
        handle_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!X11Connection() || !window_.isWindow()) return false;
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            Watch();
            if (handle_) SkipTaskBar(*handle_, false);
        } else if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed()) {
            SkipTaskBar(*handle_, true);
        }
        return false;
    }

private:
    QWidget& window_;
    QPointer<QWindow> handle_;
};

}  // namespace

void KeepOffTheTaskBar(QWidget& window) {
    auto* keeper = new TaskBarKeeper(window);
    window.installEventFilter(keeper);
    if (!window.isVisible() || !X11Connection()) return;
    keeper->Watch();
    if (const QWindow* handle = window.windowHandle()) SkipTaskBar(*handle, true);
}

}  // namespace platform::ui
