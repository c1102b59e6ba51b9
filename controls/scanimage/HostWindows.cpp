/*
 * Converts between the integer handles hosts pass and this process's QWidgets; handle 0 and a null
 * widget map to each other.
 */
#include "controls/scanimage/HostWindows.h"

#include <QWidget>

namespace controls::scanimage {

QWidget* HostWindow(std::int64_t handle) {
    if (handle == 0) return nullptr;
    return QWidget::find(static_cast<WId>(handle));
}

std::int64_t HandleOfWindow(QWidget* window) { return window ? static_cast<std::int64_t>(window->winId()) : 0; }

}  // namespace controls::scanimage
