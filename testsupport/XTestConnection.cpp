/*
 * Opens a second X connection and keeps it only when the server offers XTest.
 */
#include "testsupport/XTestConnection.h"

#include <xcb/xtest.h>

#include "platform/ui/X11Session.h"

namespace testsupport {

xcb_connection_t* OpenXTestConnection() {
    if (platform::ui::X11Connection() == nullptr) return nullptr;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // A connection in error is not queried, and it is disconnected just like one that lacks XTest.
    const xcb_query_extension_reply_t* xtest = xcb_connection_has_error(c) ? nullptr : xcb_get_extension_data(c, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

}  // namespace testsupport
