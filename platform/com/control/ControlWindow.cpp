#include "platform/com/control/ControlWindow.h"

#include <memory>
#include <utility>
#include <vector>

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>

#include "platform/com/control/Control.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/KeyRepeats.h"

namespace platform::com {

namespace {

// What a user or a timer does: the events that may reach a host's handler.
bool MayRaise(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Timer:
            return true;
        default:
            return false;
    }
}

// A control's key-up rules (Enter accepts, Esc cancels) act once per keystroke, on the
// key's real release. On X11 the server sends no release for a repeat (KeyRepeats.h);
// where a platform gives a held key as pairs of auto-repeated releases and presses, the
// auto-repeated releases are no one's, here or in the windows inside.
bool TakeRepeatedRelease(QEvent& event) {
    if (event.type() != QEvent::KeyRelease || !static_cast<const QKeyEvent&>(event).isAutoRepeat()) return false;
    event.accept();  // not offered to the parents either
    return true;
}

// A hold the event loop lets go once the events queued before it are handled. One
// that Qt discards unrun as the application ends stays to the process's end: its object
// would go under the lock on the event queue that Qt holds then, and every widget or
// timer of the object with an event still queued waits on that lock for ever.
class LoopRelease {
public:
    explicit LoopRelease(std::shared_ptr<void> hold) : hold_(std::move(hold)) {}
    LoopRelease(LoopRelease&&) noexcept = default;
    LoopRelease& operator=(LoopRelease&&) noexcept = default;
    LoopRelease(const LoopRelease&) = default;
    LoopRelease& operator=(const LoopRelease&) = default;
    ~LoopRelease() {
        if (hold_ && QCoreApplication::instance() == nullptr) {
            static auto* const kept = new std::vector<std::shared_ptr<void>>;
            kept->push_back(std::move(hold_));
        }
    }

    void operator()() { hold_.reset(); }

private:
    std::shared_ptr<void> hold_;
};

}  // namespace

ControlWindow::ControlWindow(Control& control, QWidget* parent) : QWidget(parent), control_(&control) {
    // The control paints every pixel of its window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    platform::ui::TellKeyRepeatsByTheServer();
}

ControlWindow::~ControlWindow() {
    if (control_) control_->WindowGoing();
}

bool ControlWindow::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) Watch(static_cast<QChildEvent*>(event)->child());
    if (TakeRepeatedRelease(*event)) return true;
    // A failure of the control's or its host's handler ends this event only: the window
    // stays, usable, with whatever the handler left.
    return platform::ui::CatchAtEventBoundary([&] { return Handle(event); });
}

bool ControlWindow::Handle(QEvent* event) {
    if (!control_ || event->type() == QEvent::Paint) return QWidget::event(event);
    // A host's handler of an event the control raises here (or in a task posted to the
    // window) may destroy this window, or release the control and with it the window:
    // the control lives until the event is handled, and nothing of a deleted window is
    // touched after it. An event whose window went counts as taken, so that the
    // application hands it to no parent either.
    if (event->type() == QEvent::ShortcutOverride && control_->TakesKey(static_cast<const QKeyEvent&>(*event))) {
        // The key goes on to the window with the focus as a key-down, no shortcut's.
        event->accept();
        return true;
    }
    auto hold = control_->Hold();
    const QPointer<ControlWindow> alive(this);
    bool handled = control_->OnWindowEvent(*event);
    if (!handled && !alive.isNull()) handled = QWidget::event(event);
    hold.reset();
    if (!alive.isNull()) return handled;
    event->accept();
    return true;
}

bool ControlWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        Watch(static_cast<QChildEvent*>(event)->child());
    } else if (TakeRepeatedRelease(*event)) {
        return true;
    } else if (control_ && MayRaise(event->type())) {
        // The inner window's handling goes on after the control's part, out of this
        // window's sight: a control its host released there goes once the event loop
        // has the thread again.
        if (auto hold = control_->Hold())
            QMetaObject::invokeMethod(QCoreApplication::instance(), LoopRelease(std::move(hold)), Qt::QueuedConnection);
    }
    // The windows and timers inside handle their events inside this window's guard.
    if (platform::ui::HandleInsideTheGuard(*watched, *event)) return true;
    return QWidget::eventFilter(watched, event);
}

void ControlWindow::Watch(QObject* child) {
    child->installEventFilter(this);
    for (QObject* inner : child->findChildren<QObject*>()) inner->installEventFilter(this);
}

void ControlWindow::paintEvent(QPaintEvent* event) {
    if (!control_) return;
    QPainter painter(this);
    control_->OnDraw(painter, rect());
}

}  // namespace platform::com
