#include "testsupport/MotifHints.h"

#include <cstdlib>

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace testsupport {

bool OnX11() { return platform::ui::X11Connection() != nullptr; }

std::optional<MotifHints> ReadMotifHints(QWidget& window) {
    xcb_connection_t* connection = platform::ui::X11Connection();
    if (!connection || !window.windowHandle()) return std::nullopt;
    const xcb_atom_t name = platform::ui::X11Atom("_MOTIF_WM_HINTS");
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
