#include "dialogs/views/LibraryWindow.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/ui/CancelButton.h"

namespace dialogs {

namespace {

constexpr const char* kMark = "libraryWindow";

// Each library that links this file has its own copy of this object: its address tells
// the dual- and the single-channel library's windows apart when a host loads both.
const char kThisLibrary = 0;

quintptr ThisLibrary() { return reinterpret_cast<quintptr>(&kThisLibrary); }

}  // namespace

void MarkLibraryWindow(QWidget& window) {
    window.setProperty(kMark, QVariant::fromValue(ThisLibrary()));
    // Modeless or modal, dialog or not, its command buttons take Enter as the dialogs' do.
    platform::ui::EnterOnCommandButtons(window);
}

bool IsLibraryWindow(const QWindow* window) {
    if (window == nullptr) return false;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) return widget->property(kMark).value<quintptr>() == ThisLibrary();
    }
    return false;
}

}  // namespace dialogs
