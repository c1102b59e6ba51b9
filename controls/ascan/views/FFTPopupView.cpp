/*
 * A display-only window that paints the last signal picture handed to it, black until one arrives.
 * It sits either as a child of the control's parent or as a frameless, always-on-top tool window;
 * while floating it watches the control's top-level window and calls Place on each move or resize.
 */
#include "controls/ascan/views/FFTPopupView.h"

#include <QEvent>
#include <QPainter>

#include "controls/ascan/screen/CFFTPopupDlg.h"
#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/Activation.h"
#include "platform/ui/OwnedWindow.h"

namespace controls::ascan {

// In-parent it becomes a child of the control's parent; floating it has no parent and stays on top
// without taking focus.
FFTPopupView::FFTPopupView(QWidget* control, PopupPlacement placement)
    : EventBoundary(placement == PopupPlacement::InParent && control ? control->parentWidget() : nullptr,
              placement == PopupPlacement::Floating
                  ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  : Qt::Widget),
      control_(control),
      placement_(placement) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);
    resize(CFFTPopupDlg::kWidth, CFFTPopupDlg::kHeight);
    if (placement_ == PopupPlacement::Floating && control) {
        // The event filter is removed in the destructor, so the tracked window stops calling into
        // a deleted view.
        tracked_ = control->window();
        tracked_->installEventFilter(this);
        // Minimised and restored with the window it floats over.
        platform::ui::BelongTo(*this, *tracked_);
    }
    Place();
    show();
}

FFTPopupView::~FFTPopupView() {
    if (tracked_) tracked_->removeEventFilter(this);
}

void FFTPopupView::SetImage(QImage image) {
    image_ = std::move(image);
    update();
}

void FFTPopupView::SetSignal(const CFFTPopupDlg& popup) {
    if (!popup.IsCreated()) return;
    const platform::gfx::IndexedImage signal = popup.Signal().ToImage();
    SetImage(platform::gfx::ToQImage(signal).copy());
}

void FFTPopupView::ShowSignal(bool show) {
    if (!show) {
        hide();
        return;
    }
    Place();
    this->show();
    if (control_ && control_->parentWidget()) platform::ui::ActivateIfFocusable(*control_->parentWidget());
}

void FFTPopupView::Place() {
    if (!control_) return;
    if (placement_ == PopupPlacement::InParent) {
        const QRect r = control_->geometry();
        // Its left edge lands on the control's right column and its top on the control's top.
        move(r.right(), r.top());
        return;
    }
    const QPoint topLeft = control_->mapToGlobal(QPoint(0, 0));
    // Its right edge meets the control's right edge, and the -1 puts its bottom row over the
    // control's top row.
    move(topLeft.x() + control_->width() - CFFTPopupDlg::kWidth, topLeft.y() - (CFFTPopupDlg::kHeight - 1));
}

bool FFTPopupView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tracked_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible())
        Place();
    // Returning false lets the tracked window still handle its own move and resize.
    return false;
}

void FFTPopupView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, image_);
}

}  // namespace controls::ascan
