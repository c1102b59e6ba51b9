#include "platform/ui/WindowConfiner.h"

#include <optional>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/ui/OnScreen.h"
#include "platform/ui/PointerGrab.h"

namespace platform::ui {

namespace {

// A modal dialog or box of the application that keeps the user from `top`.
bool BlockedByModal(const QWidget* top) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return false;
    // A window opened from the dialog, or the dialog itself, is the user's to work in.
    for (const QWidget* w = top; w != nullptr; w = w->parentWidget())
        if (w == modal) return false;
    if (modal->windowModality() != Qt::WindowModal) return true;
    for (const QWidget* w = modal->parentWidget(); w != nullptr; w = w->parentWidget())
        if (w->window() == top) return true;
    return false;
}

// Another window of this application has the user's input: the user cannot reach it
// with the pointer held in `top`. A window `top` owns (a modeless tool of the same form)
// is another window too; a pop-up takes no input from it. No window with the input is
// the application's state's to tell.
bool InputElsewhere(const QWindow* top) {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr || top == nullptr) return false;
    while (focus->parent() != nullptr) focus = focus->parent();  // a native child's form
    if (focus->type() == Qt::Popup || focus->type() == Qt::ToolTip) return false;
    return focus != top;
}

// The button that started a drag is up: the X server answers for the whole screen, as
// the release may have gone to another window; elsewhere Qt's last word stands.
bool ButtonsUp() {
    if (const std::optional<bool> down = PointerButtonDown()) return !*down;
    return QGuiApplication::mouseButtons() == Qt::NoButton;
}

ScreenRect OnTheScreen(const QWidget& window, const QRect& area) {
    const QPoint origin = window.mapToGlobal(area.topLeft());
    return {origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()};
}

// A move or resize of the window or of any window it sits in.
bool Places(const QObject* watched, const QWidget* window, QEvent::Type type) {
    if (type != QEvent::Move && type != QEvent::Resize) return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget != nullptr && (widget == window || widget->isAncestorOf(window));
}

bool Follows(QEvent::Type type) {
    switch (type) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::WindowStateChange:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
        case QEvent::ParentChange:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Follows the window a mode confines to, and the application's state, while the mode
// runs: each change that may open or close the user's way to the window has the
// confiner hold or let go, at once and again once the change has settled.
class WindowConfiner::Follower : public QObject {
public:
    explicit Follower(WindowConfiner& owner) : owner_(owner) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            inactive_ = state != Qt::ApplicationActive;
            Changed();
        });
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { Changed(); });
    }

    void Start(QWidget* window, const QRect& area, const QPoint* cursor, bool grabsMouse, std::function<void()> releaseMissed) {
        Stop();
        window_ = window;
        area_ = area;
        cursor_ = cursor ? std::optional<QPoint>(*cursor) : std::nullopt;
        grabsMouse_ = grabsMouse;
        releaseMissed_ = std::move(releaseMissed);
        // What the window system has settled: a window on the screen while another
        // program has the input. A window not shown yet holds from its first appearance,
        // once the window system has mapped and placed it.
        const QWindow* handle = window->window()->windowHandle();
        inactive_ = handle != nullptr && handle->isExposed() &&
                    QGuiApplication::applicationState() != Qt::ApplicationActive;
        unexposed_ = !IsOnScreen(window);
        appears_ = NotShownYet(window);
        held_ = false;
        everHeld_ = false;
        clicked_ = false;
        lastMove_.reset();
        placedUnseen_ = false;
        active_ = true;
        qApp->installEventFilter(this);
    }

    void Stop() {
        if (active_) qApp->removeEventFilter(this);
        if (active_ && grabsMouse_ && window_ && QWidget::mouseGrabber() == window_) window_->releaseMouse();
        active_ = false;
        held_ = false;
        window_ = nullptr;
        grabber_ = nullptr;
        grabsMouse_ = false;
        releaseMissed_ = nullptr;
    }

    // The hold a mode's start takes at once, or defers to the user's return.
    void StartHolding() {
        starting_ = true;
        Update();
        starting_ = false;
    }

    bool Waits() const { return active_ && !everHeld_ && NotShownYet(window_); }

    // Holds or lets go as the window stands now.
    void Update() {
        if (!active_) return;
        MouseConfiner& confiner = owner_.confiner_;
        if (held_ && !confiner.Holds()) {
            // Another confinement took its place: this mode holds no more.
            Stop();
            return;
        }
        if (!window_) {
            confiner.Free();
            Stop();
            return;
        }
        const bool works = UserWorks();
        if (works && held_) {
            // The window moved or changed its size: the hold goes with it.
            if (confiner.Holds() && MouseRestriction() != OnTheScreen(*window_, area_)) Hold();
            return;
        }
        if (works == held_) return;
        if (works && everHeld_ && releaseMissed_ && ButtonsUp()) {
            // The drag's release went to another window while the user was away: the drag
            // ends, and nothing holds the pointer for it.
            const std::function<void()> missed = std::move(releaseMissed_);
            confiner.Free();
            Stop();
            missed();  // may end this confiner or its owner
            return;
        }
        if (works) Hold();
        else LetGo();
    }

    bool Held() const { return held_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!active_ || !window_) return false;
        if (placedUnseen_ && held_ && watched == window_ && IsPress(event->type())) {
            placedUnseen_ = false;
            const QPointer<QObject> receiver(watched);
            const QPointer<Follower> alive(this);
            ReportMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), Qt::NoButton);
            // The move's handler ended the window: the press goes nowhere.
            if (!receiver) return true;
            if (!alive || !active_ || !window_) return false;
        }
        const QWindow* top = window_->window()->windowHandle();
        if (IsPress(event->type()) && InForm(watched)) clicked_ = true;
        if (event->type() == QEvent::MouseMove && watched == window_) {
            lastMove_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            placedUnseen_ = false;
        }
        if (event->type() == QEvent::Expose && watched == top) {
            unexposed_ = !top->isExposed();
        } else if (event->type() == QEvent::Paint && watched == window_) {
            // The first paint of a window that appears: placed and on the screen.
            if (unexposed_ && top != nullptr && top->isExposed()) unexposed_ = false;
            Update();
            return false;
        }
        if (Follows(event->type()) || Places(watched, window_, event->type())) Changed();
        return false;
    }

private:
    bool UserWorks() const {
        if (!IsOnScreen(window_)) return false;
        const QWidget* top = window_->window();
        return !unexposed_ && !inactive_ && !BlockedByModal(top) && !InputElsewhere(top->windowHandle());
    }

    // A press the user made in the form the mode works in.
    bool InForm(const QObject* watched) const {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget != nullptr && widget->window() == window_->window();
    }

    static bool IsPress(QEvent::Type type) {
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    }

    // The cursor goes to the mode's point when the mode starts, or when the window it
    // started on first appears. A hold deferred to the user's return places nothing: the
    // user comes back with the pointer where they want it, and the return may be a
    // click whose press and release the window system has already sent, so that a
    // cursor placed now would move the click, or the moves after it, to the mode's point.
    bool PlacesCursor() const {
        if (everHeld_ || !cursor_) return false;
        return starting_ || (appears_ && !clicked_ && ButtonsUp());
    }

    void Hold() {
        const bool place = PlacesCursor();
        // The window's own hold on the mouse, given up while the user worked elsewhere,
        // comes back first; the confinement then takes it over.
        if (grabsMouse_) {
            if (QWidget::mouseGrabber() != window_) window_->grabMouse();
        } else if (grabber_ && QWidget::mouseGrabber() == nullptr) {
            grabber_->grabMouse();
        }
        grabber_ = nullptr;
        owner_.confiner_.Restrict(OnTheScreen(*window_, area_));
        held_ = true;
        // A mode's hold deferred to the user's return; a drag follows its button instead.
        const bool returns = !everHeld_ && !starting_ && !releaseMissed_;
        if (place) {
            const QPoint at = window_->mapToGlobal(*cursor_);
            SetCursorPos(at.x(), at.y());
            placedUnseen_ = true;
        }
        everHeld_ = true;
        if (returns && !place) ReportPointer();
    }

    // The mode's cursor follows the pointer's moves; placed, the cursor moves and the
    // mode sees it go. A first hold that leaves the pointer where the user has it tells
    // the window where it stands, as the window system does not when the pointer came
    // back to the point it last reported, or never moved while the mode waited. Last:
    // the move's handler may end the mode and this confiner with it.
    void ReportPointer() { ReportMove(QCursor::pos(), QGuiApplication::mouseButtons()); }

    // Also for the first press after the cursor was placed when no move has reached the
    // window since: the window system folded the placement and the user's way back to
    // the point Qt reported last into one motion, which Qt does not pass on. The window
    // sees the pointer where the press is first, so that the click acts where it is made.
    // Last: the move's handler may end the mode and this confiner with it.
    void ReportMove(const QPoint& global, Qt::MouseButtons buttons) {
        const QPoint local = window_->mapFromGlobal(global);
        if (!area_.contains(local) || lastMove_ == global) return;
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(window_->window()->mapFromGlobal(global)),
                         QPointF(global), Qt::NoButton, buttons, QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(window_, &move);
    }

    void LetGo() {
        owner_.confiner_.Free();
        held_ = false;
        // A widget of the window holding the mouse would take the clicks meant for the
        // dialog or the other window: it holds again when the user is back.
        QWidget* grabber = QWidget::mouseGrabber();
        if (grabber && (grabber == window_ || window_->isAncestorOf(grabber))) {
            grabber_ = grabber;
            grabber->releaseMouse();
        }
    }

    void Changed() {
        const QPointer<Follower> alive(this);
        Update();
        if (alive) QTimer::singleShot(0, this, [this] { Update(); });
    }

    WindowConfiner& owner_;
    QPointer<QWidget> window_;
    QRect area_;
    std::optional<QPoint> cursor_;
    QPointer<QWidget> grabber_;  // the window's widget grab, given up while let go
    std::function<void()> releaseMissed_;  // a drag's end when its release went elsewhere
    bool active_ = false;        // a mode runs
    bool held_ = false;          // the confinement in force is the mode's
    bool everHeld_ = false;      // the mode held once: its cursor was placed or a click stood for it
    bool starting_ = false;      // the mode's start takes its first hold now
    bool appears_ = false;       // the mode started before its window's first appearance
    bool clicked_ = false;       // the user pressed a button in the form since the start
    std::optional<QPoint> lastMove_;  // where the window's last move since the start put the pointer
    bool placedUnseen_ = false;  // the cursor was placed and no move has reached the window since
    bool grabsMouse_ = false;    // the window takes Qt's mouse grab while held
    bool unexposed_ = false;     // the window system took the window off the screen
    bool inactive_ = false;      // another program has the user's input
};

WindowConfiner::WindowConfiner() = default;

WindowConfiner::~WindowConfiner() { Free(); }

void WindowConfiner::Restrict(QWidget* window, const QRect& area, const QPoint* cursor) {
    Start(window, area, cursor, false, nullptr);
}

void WindowConfiner::RestrictAndGrab(QWidget* window, const QRect& area, const QPoint* cursor) {
    Start(window, area, cursor, true, nullptr);
}

void WindowConfiner::RestrictForDrag(QWidget* window, const QRect& area, std::function<void()> releaseMissed) {
    Start(window, area, nullptr, false, std::move(releaseMissed));
}

void WindowConfiner::Start(QWidget* window, const QRect& area, const QPoint* cursor, bool grabsMouse,
                           std::function<void()> releaseMissed) {
    if (!follower_) follower_ = std::make_unique<Follower>(*this);
    follower_->Stop();
    // A window hidden or minimised after it was shown holds nothing, and neither does
    // an earlier rectangle of this confiner.
    if (!MayStartOn(window)) {
        confiner_.Free();
        return;
    }
    follower_->Start(window, area, cursor, grabsMouse, std::move(releaseMissed));
    follower_->StartHolding();
    if (!follower_->Held()) confiner_.Free();
}

bool WindowConfiner::Waits() const { return follower_ && follower_->Waits(); }

void WindowConfiner::Free() {
    if (follower_) follower_->Stop();
    confiner_.Free();
}

void WindowConfiner::Update() {
    if (follower_) follower_->Update();
}

}  // namespace platform::ui
