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
    // shrink the window round what it still shows: it rests until the end.
    if (parent_) layout_ = parent_->layout();
    if (layout_) {
        layoutEnabled_ = layout_->isEnabled();
        layout_->setEnabled(false);
    }
    control.setMinimumSize(0, 0);
    control.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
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
    parent_->installEventFilter(this);
    window_->showMaximized();
    Place();
}

ParentZoom::~ParentZoom() {
    if (parent_) parent_->removeEventFilter(this);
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
        control_->setGeometry(controlPlace_);
    }
    // The layout takes over again once the windows the zoom hid are back (its request is
    // queued), so a fixed-size one finds the window as it was.
    if (layout_) {
        layout_->setEnabled(layoutEnabled_);
        layout_->invalidate();
    }
}

bool ParentZoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && event->type() == QEvent::Resize) Place();
    return QObject::eventFilter(watched, event);
}

void ParentZoom::Place() {
    if (!control_ || !parent_) return;
    control_->setGeometry(parent_->rect());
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
