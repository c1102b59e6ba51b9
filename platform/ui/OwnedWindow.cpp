#include "platform/ui/OwnedWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform::ui {

namespace {

constexpr const char* kOwnerName = "platform_ui_owned_window";

// Passes the disabled owner's activation on to the window, as the window system passes a
// disabled owner's activation to its enabled owned window.
class OwnerActivation : public QObject {
public:
    OwnerActivation(QWidget& window, QWidget& owner) : QObject(&window), window_(&window), owner_(&owner) {
        setObjectName(QString::fromLatin1(kOwnerName));
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &OwnerActivation::FocusWindowChanged);
    }

private:
    void FocusWindowChanged(QWindow* focused) {
        if (!window_ || !owner_ || !focused || focused != owner_->windowHandle()) return;
        if (owner_->isEnabled() || !window_->isVisible() || !window_->isEnabled()) return;
        // A window that never takes the keyboard (a read-out pop-up) leaves it where it is.
        if (window_->testAttribute(Qt::WA_ShowWithoutActivating) ||
            window_->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return;
        window_->raise();
        window_->activateWindow();
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> owner_;
};

}  // namespace

void BelongTo(QWidget& window, QWidget& owner) {
    QWidget& ownerWindow = *owner.window();
    delete window.findChild<OwnerActivation*>(QString::fromLatin1(kOwnerName), Qt::FindDirectChildrenOnly);
    new OwnerActivation(window, ownerWindow);
    // Transient for the owner's window (not the application's hidden leader): the window
    // manager then minimises and restores the two together. An owner not yet made on the
    // screen is not made here: a widget a host still places would become a native window.
    if (!ownerWindow.windowHandle()) return;
    (void)window.winId();
    if (window.windowHandle()) window.windowHandle()->setTransientParent(ownerWindow.windowHandle());
}

}  // namespace platform::ui
