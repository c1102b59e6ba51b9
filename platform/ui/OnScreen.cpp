#include "platform/ui/OnScreen.h"

#include <QWidget>

namespace platform::ui {

bool IsOnScreen(const QWidget* window) {
    return window != nullptr && window->isVisible() && !window->window()->isMinimized();
}

}  // namespace platform::ui
