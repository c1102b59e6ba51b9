#include "platform/ui/NotMovable.h"

#include <array>
#include <cstdint>

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {
namespace {

// The window manager's hint property, as the Motif window managers defined it and the
// others read it: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMinimize = 1u << 3;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorTitle = 1u << 3;

// The decorations the window shows by its flags; without resize handles, as it is fixed.
std::uint32_t Decorations(Qt::WindowFlags flags) {
    if (flags & Qt::FramelessWindowHint) return 0;
    if ((flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowTitleHint)) return 0;
    return kDecorBorder | kDecorTitle;
}

void WriteHints(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    const QWindow* handle = window.windowHandle();
    if (!connection || !handle || !window.isWindow()) return;
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const xcb_atom_t atom = X11Atom("_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) return;
    // Minimising stays: the form has no button for it, but the session may still do it.
    const std::array<std::uint32_t, 5> hints{kHintsFunctions | kHintsDecorations, kFunctionMinimize,
                                             Decorations(window.windowFlags()), 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()), atom, atom,
                        32, static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_flush(connection);
}

// Qt writes its own hints when it creates the native window and whenever the flags
// change; ours go in at each show, and at each change of state: flags changed on the
// shown window (a zoom's caption) come back with its normal state, without a new show.
class HintKeeper : public QObject {
public:
    explicit HintKeeper(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
            WriteHints(window_);
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void MakeNotMovable(QWidget& window) {
    window.installEventFilter(new HintKeeper(window));
    if (window.isVisible()) WriteHints(window);
}

}  // namespace platform::ui
