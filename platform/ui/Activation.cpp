#include "platform/ui/Activation.h"

#include <QApplication>
#include <QWidget>

namespace platform::ui {
namespace {

// `owner` owns `w` through any number of parents, windows included.
bool Owns(const QWidget& owner, const QWidget& w) {
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
        if (p == &owner) return true;
    return false;
}

}  // namespace

bool CanTakeFocus(const QWidget& window) {
    if (!window.isVisible() || !window.isEnabled()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &window || Owns(*modal, window)) return true;
    // A window-modal dialog holds only the windows it stands over.
    return modal->windowModality() != Qt::ApplicationModal && !Owns(window, *modal);
}

bool ActivateIfFocusable(QWidget& widget) {
    QWidget* window = widget.window();
    if (!CanTakeFocus(*window)) return false;
    if (!window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
    return true;
}

void FocusWithin(QWidget& widget) {
    const QWidget* focus = widget.window()->focusWidget();
    if (focus == &widget || (focus && widget.isAncestorOf(focus))) return;
    widget.setFocus(Qt::OtherFocusReason);
}

}  // namespace platform::ui
