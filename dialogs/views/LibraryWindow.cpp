#include "dialogs/views/LibraryWindow.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace dialogs {

namespace {

constexpr const char* kMark = "libraryWindow";

}  // namespace

void MarkLibraryWindow(QWidget& window) { window.setProperty(kMark, true); }

bool IsLibraryWindow(const QWindow* window) {
    if (window == nullptr) return false;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) return widget->property(kMark).toBool();
    }
    return false;
}

}  // namespace dialogs
