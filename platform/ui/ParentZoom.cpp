#include "platform/ui/ParentZoom.h"

#include <QEvent>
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
    state_ = window_->windowState();
    wasVisible_ = window_->isVisible();
    windowPlace_ = state_ & (Qt::WindowMaximized | Qt::WindowFullScreen) ? window_->normalGeometry() : window_->geometry();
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
    window_->showMaximized();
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
        window_->setWindowState(state_);
        if (!(state_ & (Qt::WindowMaximized | Qt::WindowFullScreen))) window_->setGeometry(windowPlace_);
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
