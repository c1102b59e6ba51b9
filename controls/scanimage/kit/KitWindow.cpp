/*
 * Holds a kit window through QPointer, which reads null once Qt deletes the window, and relays its
 * destroyed signal to the owner's callback.
 */
#include "controls/scanimage/kit/KitWindow.h"

#include <QWidget>

namespace controls::scanimage::kit {

KitWindow::~KitWindow() {
    // Without the disconnect the deletion below would emit destroyed and run the callback into an
    // owner that is itself going away.
    QObject::disconnect(ended_);
    delete window_.data();
    delete dying_.data();
}

void KitWindow::Adopt(QWidget* window, std::function<void()> onDestroyed) {
    // The old window's destroyed signal runs the old callback before it is replaced.
    Destroy();
    window_ = window;
    onDestroyed_ = std::move(onDestroyed);
    ended_ = QObject::connect(window, &QObject::destroyed, [this] {
        if (onDestroyed_) onDestroyed_();
    });
}

QWidget* KitWindow::Get() const { return window_.data(); }

void KitWindow::Destroy() { delete window_.data(); }

void KitWindow::DestroyLater() {
    QWidget* window = window_.data();
    if (window == nullptr) return;
    // The later deletion must not report the end a second time, since the callback is called
    // directly below.
    QObject::disconnect(ended_);
    window_.clear();
    // Only one window waits to be deleted; a window still pending from an earlier call is deleted
    // now.
    delete dying_.data();
    dying_ = window;
    window->hide();
    window->deleteLater();
    if (onDestroyed_) onDestroyed_();
}

}  // namespace controls::scanimage::kit
