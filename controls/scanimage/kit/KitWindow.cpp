#include "controls/scanimage/kit/KitWindow.h"

namespace controls::scanimage::kit {

KitWindow::~KitWindow() {
    QObject::disconnect(ended_);
    delete window_.data();
}

void KitWindow::Adopt(QWidget* window, std::function<void()> onDestroyed) {
    Destroy();
    window_ = window;
    ended_ = QObject::connect(window, &QObject::destroyed, [onDestroyed = std::move(onDestroyed)] {
        if (onDestroyed) onDestroyed();
    });
}

void KitWindow::Destroy() { delete window_.data(); }

}  // namespace controls::scanimage::kit
