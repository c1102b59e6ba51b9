#include "platform/ui/WindowConfiner.h"

#include <functional>
#include <optional>
#include <utility>

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include "platform/ui/OnScreen.h"

namespace platform::ui {

// Watches a window not shown yet and acts once, at its first paint on the screen: by
// then the window system has mapped and placed it, so its place on the screen is known.
class WindowConfiner::FirstAppearance : public QObject {
public:
    FirstAppearance(QWidget* window, std::function<void()> act) : window_(window), act_(std::move(act)) {
        window->installEventFilter(this);
    }

    bool Waiting() const { return act_ != nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || (event->type() != QEvent::Paint && event->type() != QEvent::Show)) return false;
        const QWindow* top = window_->window()->windowHandle();
        if (!act_ || !IsOnScreen(window_) || top == nullptr || !top->isExposed()) return false;
        window_->removeEventFilter(this);
        std::exchange(act_, nullptr)();
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> act_;
};

WindowConfiner::WindowConfiner() = default;

WindowConfiner::~WindowConfiner() { Free(); }

void WindowConfiner::Restrict(QWidget* window, const QRect& area, const QPoint* cursor) {
    waiter_.reset();
    if (IsOnScreen(window)) {
        Apply(window, area, cursor);
        return;
    }
    // A window hidden or minimised after it was shown holds nothing, and neither does
    // an earlier rectangle of this confiner.
    confiner_.Free();
    if (!NotShownYet(window)) return;
    const std::optional<QPoint> at = cursor ? std::optional<QPoint>(*cursor) : std::nullopt;
    waiter_ = std::make_unique<FirstAppearance>(window, [this, window, area, at] { Apply(window, area, at ? &*at : nullptr); });
}

bool WindowConfiner::Waits() const { return waiter_ && waiter_->Waiting(); }

void WindowConfiner::Free() {
    waiter_.reset();
    confiner_.Free();
}

void WindowConfiner::Apply(QWidget* window, const QRect& area, const QPoint* cursor) {
    const QPoint origin = window->mapToGlobal(area.topLeft());
    confiner_.Restrict({origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()});
    if (cursor) {
        const QPoint at = window->mapToGlobal(*cursor);
        SetCursorPos(at.x(), at.y());
    }
}

}  // namespace platform::ui
