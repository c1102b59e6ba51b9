#include "testsupport/MotifHints.h"

#include <cstdlib>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace testsupport {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool OnX11() { return Connection() != nullptr; }

std::optional<MotifHints> ReadMotifHints(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window.windowHandle()) return std::nullopt;
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (!atom) return std::nullopt;
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE) return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.windowHandle()->winId()), name,
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 5),
        nullptr);
    std::optional<MotifHints> hints;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 12) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        hints = MotifHints{v[0], v[1], v[2]};
    }
    std::free(reply);
    return hints;
}

}  // namespace testsupport
