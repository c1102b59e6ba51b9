/*
 * Lists the ways a test can ask for a window to close. A Qt close event sent to the widget's
 * native window is always listed, and the X server's close request is added only when OnX11()
 * holds.
 */
#include "testsupport/WindowSystemCloses.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "platform/ui/WindowSystemClose.h"
#include "testsupport/MotifHints.h"

namespace testsupport {

std::vector<WindowSystemClose> WindowSystemCloses() {
    std::vector<WindowSystemClose> closes{{"a close event", [](QWidget& window) {
                                               // Without a native window there is nothing to send
                                               // the event to, so this way reports that the request
                                               // could not be made.
                                               if (!window.windowHandle()) return false;
                                               QCloseEvent close;
                                               QCoreApplication::sendEvent(window.windowHandle(), &close);
                                               return true;
                                           }}};
    if (OnX11()) closes.push_back({"the X server's close request", platform::ui::AskWindowSystemToClose});
    return closes;
}

}  // namespace testsupport
