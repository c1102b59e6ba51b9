#include "platform/ui/OnScreen.h"

#include <QWidget>

namespace platform::ui {

bool IsOnScreen(const QWidget* window) {
    return window != nullptr && window->isVisible() && !window->window()->isMinimized();
}

bool NotShownYet(const QWidget* window) {
    if (window == nullptr || window->isVisible() || window->window()->isMinimized()) return false;
    // Qt marks a widget hidden from its creation; only a hide (a host's, a close) makes
    // that explicit, and only a show clears it.
    for (const QWidget* w = window; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    }
    return true;
}

bool MayStartOn(const QWidget* window) { return IsOnScreen(window) || NotShownYet(window); }

}  // namespace platform::ui
