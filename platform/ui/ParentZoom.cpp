#include "platform/ui/ParentZoom.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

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

// What a window was last asked to be by a zoom, kept against the window manager's late
// answers. Its answers to earlier requests arrive after later ones were made, and Qt takes
// each as the window's state, place and size: a request for what Qt then believes is
// dropped, and a zoom would take a passing state for the one to give back. While zoomed
// the keeper asks again for the maximise whenever the state strays. After a zoom out it
// asks again for the state and place given back whenever a report strays from them, until
// the window system has been quiet for a while; the next zoom meanwhile takes that look,
// not the one passing by. A state no zoom asked for (a minimise, a full screen) is the
// user's doing through the window manager: it ends the keeping and stands.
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

    void WantMaximised() {
        if (keeping_ == Keeping::Nothing) asked_ = {};
        keeping_ = Keeping::Maximised;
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
        settle_.start();
        window_.setWindowState(state);
        if (!(state & kFilling)) window_.setGeometry(place);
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
        } else {
            if (window_.windowState() & ~asked_ & (Qt::WindowMinimized | Qt::WindowFullScreen)) {
                Stop();
            } else {
                // The window manager is still answering: its later answers are waited for.
                settle_.start();
                if (Strayed()) AskLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    enum class Keeping { Nothing, Maximised, GivenBack };

    explicit WindowKeeper(QWidget& window) : QObject(&window), window_(window) {
        settle_.setSingleShot(true);
        settle_.setInterval(kSettling);
        connect(&settle_, &QTimer::timeout, this, [this] {
            if (keeping_ == Keeping::GivenBack) Stop();
        });
        window.installEventFilter(this);
    }

    bool Strayed() const {
        if (window_.windowState() != givenState_) return true;
        return !(givenState_ & kFilling) && window_.geometry() != givenPlace_;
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
        if (!(state & kFilling) && window_.geometry() != place) window_.setGeometry(place);
    }

    void Stop() {
        keeping_ = Keeping::Nothing;
        asked_ = {};
        settle_.stop();
    }

    // How long the window system may stay quiet before a zoom out counts as answered.
    static constexpr int kSettling = 5000;  // ms
    static constexpr int kMostAsks = 20;

    QWidget& window_;
    Keeping keeping_ = Keeping::Nothing;
    // The states asked for since the keeping began: a late answer can only be one of them.
    Qt::WindowStates asked_;
    bool askPending_ = false;
    int asks_ = 0;
    Qt::WindowStates givenState_;
    QRect givenPlace_;
    QTimer settle_;
};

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
    control_->setGeometry(window_->rect());
    if (placed_) placed_(control_->rect());
}

std::vector<QPointer<QWidget>> HideOtherWindows(QWidget& control) {
    std::vector<QPointer<QWidget>> hidden;
    QWidget* parent = control.parentWidget();
    if (!parent) return hidden;
    // Parents come before their children here: a child of a window just hidden no longer
    // counts as visible.
    for (QWidget* w : parent->findChildren<QWidget*>()) {
        if (w == &control || control.isAncestorOf(w) || !w->isVisible()) continue;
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
