#include "platform/ui/OuterGeometry.h"

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace platform::ui {
namespace {

// The frame arrives after the show, as the window manager reparents and moves the
// window; each show, move and resize checks the inside against it again.
class OuterGeometryKeeper : public QObject {
public:
    explicit OuterGeometryKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    void SetOuter(const QRect& outer) {
        outer_ = outer;
        window_.move(outer.topLeft());
        Fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            const QEvent::Type type = event->type();
            if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) Fit();
        }
        return false;
    }

private:
    void Fit() {
        const QWindow* handle = window_.windowHandle();
        const QMargins frame = handle && window_.isVisible() ? handle->frameMargins() : QMargins();
        const QSize inner = outer_.size().shrunkBy(frame).expandedTo(QSize(1, 1));
        if (window_.minimumSize() == inner && window_.maximumSize() == inner) return;
        window_.setFixedSize(inner);
        // A resize goes out from the place Qt last heard of, which the window manager may
        // have left while it framed the window: the frame's place is given again.
        window_.move(outer_.topLeft());
    }

    QWidget& window_;
    QRect outer_;
};

}  // namespace

void SetOuterGeometry(QWidget& window, const QRect& outer) {
    OuterGeometryKeeper* keeper = nullptr;
    for (QObject* child : window.children()) {
        if ((keeper = dynamic_cast<OuterGeometryKeeper*>(child))) break;
    }
    if (!keeper) keeper = new OuterGeometryKeeper(window);
    keeper->SetOuter(outer);
}

}  // namespace platform::ui
