#include "platform/ui/ParentZoom.h"

#include <algorithm>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {
namespace {

// A shown window's new flags go to the window system as new hints on the same native
// window. QWidget::setWindowFlags would unmap it and map it again, and a window manager
// that handles the unmap after a later state change or move drops or undoes them.
void ChangeFlags(QWidget& window, Qt::WindowFlags flags) {
    QWindow* handle = window.windowHandle();
    if (!handle || ((flags ^ window.windowFlags()) & Qt::WindowType_Mask)) {
        window.setWindowFlags(flags);
        return;
    }
    window.overrideWindowFlags(flags);
    handle->setFlags(flags);
}

constexpr Qt::WindowStates kFilling = Qt::WindowMaximized | Qt::WindowFullScreen;

class WindowKeeper;

// The window manager's configure answers as the X server brings them, before Qt reads
// them: one that leaves what Qt believes as it was raises no event of Qt's, yet tells
// that the window manager has got that far.
// It listens while a keeper lives.
class ConfigureAnswers final : public QAbstractNativeEventFilter {
public:
    static ConfigureAnswers& Get() {
        static ConfigureAnswers answers;
        return answers;
    }
    void Add(WindowKeeper* keeper) {
        if (keepers_.empty()) QCoreApplication::instance()->installNativeEventFilter(this);
        keepers_.push_back(keeper);
    }
    void Remove(WindowKeeper* keeper) {
        std::erase(keepers_, keeper);
        if (keepers_.empty() && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    std::vector<WindowKeeper*> keepers_;
};

// What a window was last asked to be by a zoom, kept against the window manager's late
// answers. Its answers to earlier requests arrive after later ones were made, and Qt takes
// each as the window's state, place and size: a request for what Qt then believes is
// dropped, and a zoom would take a passing state for the one to give back. While zoomed
// the keeper asks again for the maximise whenever the state strays. After a zoom out it
// asks again for the state and place given back whenever a report strays from them; the
// next zoom meanwhile takes that look, not the one passing by. Once the window manager has
// answered with that look, only its answers still on their way (the maximise, a place as
// wide as the screen or in its corner) are asked away for a short while; anything else is
// the user's doing through the window manager, as is a state no zoom asked for (a
// minimise, a full screen): it ends the keeping and stands. A window system that never
// answers ends it after a longer quiet.
class WindowKeeper final : public QObject {
public:
    // The window's keeper, made on first use; it goes with the window.
    static WindowKeeper& Of(QWidget& window) {
        for (QObject* child : window.children())
            if (auto* keeper = dynamic_cast<WindowKeeper*>(child)) return *keeper;
        return *new WindowKeeper(window);
    }

    // The state and normal place to give back: those given back by a zoom out whose
    // answers may still be on their way, else the window's own.
    void Look(Qt::WindowStates& state, QRect& place) const {
        if (keeping_ == Keeping::GivenBack) {
            state = givenState_, place = givenPlace_;
            return;
        }
        state = window_.windowState();
        place = state & kFilling ? window_.normalGeometry() : window_.geometry();
    }

    // Called for each configure answer of the window system, with the window's place in
    // the screen's pixels when the window manager sent it. It counts before Qt has read
    // it: a user's change right behind it in the same reading must find it counted.
    void Answered(std::uint32_t window, const std::optional<QRect>& place) {
        if (keeping_ == Keeping::Nothing || window != static_cast<std::uint32_t>(window_.internalWinId())) return;
        if (keeping_ == Keeping::Maximised) {
            FollowLater();
            return;
        }
        if (!place || (givenState_ & kFilling)) {
            CheckLater();
            return;
        }
        const QWindow* handle = window_.windowHandle();
        const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
        const QRect logical(qRound(place->x() / ratio), qRound(place->y() / ratio), qRound(place->width() / ratio),
                            qRound(place->height() / ratio));
        if (logical == givenPlace_) Answer();
        else if (!answered_) AskLater();
    }

    ~WindowKeeper() override {
        if (x11_) ConfigureAnswers::Get().Remove(this);
    }

    void WantMaximised() {
        if (keeping_ == Keeping::Nothing) asked_ = {};
        keeping_ = Keeping::Maximised;
        answered_ = false;
        asked_ |= Qt::WindowMaximized;
        settle_.stop();
        window_.showMaximized();
    }

    // The zoom out's look, kept until the window manager has answered.
    void WantGivenBack(Qt::WindowStates state, const QRect& place) {
        if (keeping_ == Keeping::Nothing) asked_ = {};
        keeping_ = Keeping::GivenBack;
        givenState_ = state, givenPlace_ = place;
        asked_ |= state;
        asks_ = 0;
        answered_ = false;
        settle_.start(kSettling);
        window_.setWindowState(state);
        // A resize of the maximised window (a host's, or its fixed size put back) makes Qt
        // count the widget as no longer maximised while its native window still is: the
        // widget would pass no state on.
        if (QWindow* handle = window_.windowHandle(); handle && handle->windowStates() != state)
            handle->setWindowStates(state);
        if (!(state & kFilling)) Place(place);
        // Elsewhere the window system answers at once: its reports are through by the
        // next turn of the event loop.
        if (!x11_) CheckLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool look = type == QEvent::WindowStateChange || type == QEvent::Move || type == QEvent::Resize;
        if (watched != &window_ || !look || keeping_ == Keeping::Nothing) return QObject::eventFilter(watched, event);
        if (!event->spontaneous()) {
            // What the host does itself (an AfterZoom handler that places its window) is
            // the look to keep from then on.
            if (keeping_ == Keeping::GivenBack && type == QEvent::WindowStateChange) {
                givenState_ = window_.windowState();
                asked_ |= givenState_;
            } else if (keeping_ == Keeping::GivenBack && !(givenState_ & kFilling)) {
                givenPlace_ = window_.geometry();
            }
            return QObject::eventFilter(watched, event);
        }
        if (keeping_ == Keeping::Maximised) {
            if (type == QEvent::WindowStateChange && !window_.isMaximized()) AskLater();
        } else if (window_.windowState() & ~asked_ & (Qt::WindowMinimized | Qt::WindowFullScreen)) {
            Stop();
        } else if (answered_) {
            if (!Strayed()) {
                CheckLater();
            } else if (LateAnswer()) {
                // An answer that was still on its way: the window manager is answering again.
                answered_ = false;
                settle_.start(kSettling);
                AskLater();
            } else {
                Stop();
            }
        } else {
            // The window manager is still answering: its later answers are waited for.
            settle_.start(kSettling);
            if (Strayed()) AskLater();
            else if (type != QEvent::WindowStateChange) CheckLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    enum class Keeping { Nothing, Maximised, GivenBack };

    explicit WindowKeeper(QWidget& window) : QObject(&window), window_(window), x11_(X11Connection() != nullptr) {
        settle_.setSingleShot(true);
        connect(&settle_, &QTimer::timeout, this, [this] {
            if (keeping_ == Keeping::GivenBack) Stop();
        });
        window.installEventFilter(this);
        if (x11_) ConfigureAnswers::Get().Add(this);
    }

    // Once the answer is through (Qt reads it after the native filter): the window manager
    // has answered with the look given back.
    void CheckLater() {
        if (checkPending_) return;
        checkPending_ = true;
        QTimer::singleShot(0, this, [this] {
            checkPending_ = false;
            if (keeping_ == Keeping::GivenBack && !Strayed()) Answer();
        });
    }

    void Answer() {
        answered_ = true;
        settle_.start(kAnswered);
    }

    // What the zoom's own requests can still bring back once the look given back was
    // answered: the maximise, a place as wide as the screen or one in its corner.
    bool LateAnswer() const {
        if (window_.windowState() & asked_ & kFilling & ~givenState_) return true;
        const QScreen* screen = window_.screen();
        if (!screen) return false;
        const QRect available = screen->availableGeometry();
        const QRect now = Placed();
        return (now.width() >= available.width() - kFrameSlack && now.size() != givenPlace_.size()) ||
               ((now.topLeft() - available.topLeft()).manhattanLength() <= kFrameSlack &&
                now.topLeft() != givenPlace_.topLeft());
    }

    // Qt passes a window manager's answer on only when it differs from the last one it
    // passed, not from what the widget was asked to be since: after a zoom out's place and
    // a maximise again before the window manager answered the way out (or a host's resize
    // it refused), the native window is maximised as it was, and the widget keeps the size
    // asked. While zoomed the widget takes the native window's place, as Qt would have
    // told it, once that answer is through.
    void FollowLater() {
        if (followPending_) return;
        followPending_ = true;
        QTimer::singleShot(0, this, [this] {
            followPending_ = false;
            QWindow* handle = window_.windowHandle();
            if (keeping_ != Keeping::Maximised || !handle || !window_.isVisible()) return;
            const QRect native = handle->geometry();
            const QRect widget = window_.geometry();
            // Qt's own reports for a native window: the widget takes the window's place
            // from them.
            if (native.topLeft() != widget.topLeft()) {
                QMoveEvent move(native.topLeft(), widget.topLeft());
                QCoreApplication::sendEvent(handle, &move);
            }
            if (native.size() != widget.size()) {
                QResizeEvent resize(native.size(), widget.size());
                QCoreApplication::sendEvent(handle, &resize);
            }
        });
    }

    // Where the window system last put the window. Under a loaded window manager the
    // widget was seen to miss a move its native window was told of: the native window is
    // believed.
    QRect Placed() const {
        const QWindow* handle = window_.windowHandle();
        return handle ? handle->geometry() : window_.geometry();
    }

    // The widget drops a request for the place it believes it has; the native window is
    // then asked itself.
    void Place(const QRect& place) {
        const bool widgetThere = window_.geometry() == place;
        window_.setGeometry(place);
        if (QWindow* handle = window_.windowHandle(); widgetThere && handle && handle->geometry() != place)
            handle->setGeometry(place);
    }

    bool Strayed() const {
        if (window_.windowState() != givenState_) return true;
        return !(givenState_ & kFilling) && Placed() != givenPlace_;
    }

    // Asked once the report is through, as Qt then believes the stray state; one request
    // for the reports of one turn of the event loop.
    void AskLater() {
        if (askPending_) return;
        askPending_ = true;
        QTimer::singleShot(0, this, [this] {
            askPending_ = false;
            Ask();
        });
    }

    void Ask() {
        if (keeping_ == Keeping::Maximised) {
            if (!window_.isMaximized()) window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
            return;
        }
        if (keeping_ != Keeping::GivenBack || !Strayed()) return;
        // A window manager that keeps the window elsewhere (a place it refuses) is not
        // argued with for ever.
        if (++asks_ > kMostAsks) {
            Stop();
            return;
        }
        // Our own requests pass the filter as the host's would: the look is read first.
        const Qt::WindowStates state = givenState_;
        const QRect place = givenPlace_;
        if (window_.windowState() != state) window_.setWindowState(state);
        if (!(state & kFilling) && Placed() != place) Place(place);
    }

    void Stop() {
        keeping_ = Keeping::Nothing;
        asked_ = {};
        answered_ = false;
        settle_.stop();
    }

    // How long a window system that shows no answer may stay quiet before a zoom out
    // counts as answered.
    static constexpr int kSettling = 5000;  // ms
    // How long answers already on their way may take once the look given back was answered.
    static constexpr int kAnswered = 1000;  // ms
    static constexpr int kMostAsks = 20;
    // A window frame's width at most, caption and borders.
    static constexpr int kFrameSlack = 64;

    QWidget& window_;
    const bool x11_;
    Keeping keeping_ = Keeping::Nothing;
    bool answered_ = false;
    bool checkPending_ = false;
    bool followPending_ = false;
    // The states asked for since the keeping began: a late answer can only be one of them.
    Qt::WindowStates asked_;
    bool askPending_ = false;
    int asks_ = 0;
    Qt::WindowStates givenState_;
    QRect givenPlace_;
    QTimer settle_;
};

bool ConfigureAnswers::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || keepers_.empty()) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
    const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
    // The window manager's own (sent) reports give the place on the screen; the server's
    // give it within the frame.
    std::optional<QRect> place;
    if (event->response_type & 0x80) place = QRect(configure->x, configure->y, configure->width, configure->height);
    for (WindowKeeper* keeper : std::vector<WindowKeeper*>(keepers_)) keeper->Answered(configure->window, place);
    return false;
}

}  // namespace

ParentZoom::ParentZoom(QWidget& control)
    : control_(&control), parent_(control.parentWidget()), window_(control.window()) {
    controlPlace_ = control.geometry();
    controlMin_ = control.minimumSize();
    controlMax_ = control.maximumSize();
    // A layout would take the control back into its cell, and a fixed-size one would
    // shrink the window round what it still shows: they rest until the end.
    Rest(parent_);
    control.setMinimumSize(0, 0);
    control.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!parent_ || !window_ || parent_ == window_) return;
    // Inside a host's frame the frame would clip the control and stay on screen round it:
    // the control becomes the window's own child for the zoom, and the frame hides with
    // the window's other children.
    Rest(window_);
    const QObjectList& siblings = parent_->children();
    for (qsizetype i = siblings.indexOf(&control) + 1; i < siblings.size() && !above_; ++i)
        if (siblings[i]->isWidgetType()) above_ = static_cast<QWidget*>(siblings[i]);
    const QPoint at = control.mapTo(window_.data(), QPoint(0, 0));
    const bool shown = !control.isHidden();
    lifted_ = true;
    control.setParent(window_);
    control.move(at);
    if (shown) control.show();
    // A frame that watches the control's size (a scroll area) would put it back at its
    // scrolled place: while lifted, only the control hears of its size and place.
    control.installEventFilter(this);
}

void ParentZoom::Rest(QWidget* owner) {
    QLayout* layout = owner ? owner->layout() : nullptr;
    if (!layout) return;
    layouts_.push_back({layout, layout->isEnabled()});
    layout->setEnabled(false);
}

void ParentZoom::Maximise(Qt::WindowFlags add, Qt::WindowFlags remove, std::function<void(const QRect&)> placed) {
    if (!window_ || !parent_ || maximised_) return;
    maximised_ = true;
    flags_ = window_->windowFlags();
    WindowKeeper::Of(*window_).Look(state_, windowPlace_);
    wasVisible_ = window_->isVisible();
    windowMin_ = window_->minimumSize();
    windowMax_ = window_->maximumSize();
    // A fixed size refuses the maximise.
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window keeps its size until the maximise lands, not the one a layout would
    // give it round what it still shows.
    window_->setAttribute(Qt::WA_Resized);
    ChangeFlags(*window_, (flags_ | add) & ~remove);
    // The maximise lands later (a window manager answers when it will): the control
    // follows every resize of the parent until the end.
    placed_ = std::move(placed);
    window_->installEventFilter(this);
    WindowKeeper::Of(*window_).WantMaximised();
    Place();
}

ParentZoom::~ParentZoom() {
    if (window_) window_->removeEventFilter(this);
    if (control_) control_->removeEventFilter(this);
    if (window_ && maximised_) {
        // The caption first, while the window is still maximised and shown; then its
        // state and, once out of the maximise, its place: the window manager hears them
        // in this order and puts the window back by its captioned frame.
        ChangeFlags(*window_, flags_);
        window_->setMinimumSize(windowMin_);
        window_->setMaximumSize(windowMax_);
        WindowKeeper::Of(*window_).WantGivenBack(state_, windowPlace_);
        if (!wasVisible_) window_->hide();
    }
    if (control_) {
        control_->setMinimumSize(controlMin_);
        control_->setMaximumSize(controlMax_);
        // A frame its host deleted meanwhile took nothing with it: the control stays
        // where it is.
        if (lifted_ && parent_) {
            const bool shown = !control_->isHidden();
            control_->setParent(parent_);
            if (above_ && above_->parentWidget() == parent_) control_->stackUnder(above_);
            if (shown) control_->show();
        }
        if (!lifted_ || parent_) control_->setGeometry(controlPlace_);
    }
    // The layouts take over again once the windows the zoom hid are back (their requests
    // are queued), so a fixed-size one finds the window as it was.
    for (const RestingLayout& resting : layouts_) {
        if (!resting.layout) continue;
        resting.layout->setEnabled(resting.wasEnabled);
        resting.layout->invalidate();
    }
}

bool ParentZoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) Place();
    if (watched == control_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        static_cast<QObject*>(control_.data())->event(event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ParentZoom::Place() {
    if (!control_ || !window_) return;
    // The window's menu bar is part of its frame, not a window in it: it stays across the
    // top while the window's layout rests, and the control takes the area below it.
    QRect area = window_->rect();
    if (QMenuBar* bar = MenuBarOf(*window_)) {
        const int hinted = bar->heightForWidth(area.width());
        const int height = hinted > 0 ? hinted : bar->sizeHint().height();
        bar->setGeometry(0, 0, area.width(), height);
        area.setTop(height);
    }
    control_->setGeometry(area);
    if (placed_) placed_(control_->rect());
}

QMenuBar* MenuBarOf(QWidget& window) {
    for (QObject* child : window.children()) {
        auto* bar = qobject_cast<QMenuBar*>(child);
        if (bar && !bar->isWindow() && !bar->isHidden()) return bar;
    }
    return nullptr;
}

std::vector<QPointer<QWidget>> HideOtherWindows(QWidget& control) {
    std::vector<QPointer<QWidget>> hidden;
    QWidget* parent = control.parentWidget();
    if (!parent) return hidden;
    // The child windows only: a separate window the host owns there (a modeless dialog, a
    // tool window) is its own and stays, and so does a menu bar, which belongs to the
    // window's frame. A child hidden hides all inside it.
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == &control || w->isWindow() || !w->isVisible() || qobject_cast<QMenuBar*>(w)) continue;
        w->hide();
        hidden.emplace_back(w);
    }
    return hidden;
}

void ShowAgain(std::vector<QPointer<QWidget>>& windows) {
    for (const QPointer<QWidget>& w : windows)
        if (w) w->show();
    windows.clear();
}

}  // namespace platform::ui
