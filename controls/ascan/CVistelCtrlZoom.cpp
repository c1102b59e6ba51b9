// The double-click zoom of the A-scan control: the control fills its parent, every
// other window of the parent hides until the zoom ends, and a read-out shows the
// gain and the values the host chose.
#include "controls/ascan/CVistelCtrl.h"

#include <QWidget>

#include "controls/ascan/views/CZoomReadout.h"
#include "controls/ascan/views/FFTPopupView.h"

namespace controls::ascan {

const CZoomReadout* CVistelCtrl::ZoomReadout() const {
    return readout_ && readout_->Window() ? readout_.get() : nullptr;
}

void CVistelCtrl::ZoomIn() {
    QWidget* control = Window();
    if (zoomed_ || !control || !control->parentWidget()) return;
    FireEvent(vistel::event::BeforeZoom);
    QWidget* parent = control->parentWidget();
    if (popupView_) popupView_->hide();

    zoomLayout_ = std::make_unique<ZoomLayout>();
    zoomLayout_->saved = control->geometry();
    // A window hidden with its parent comes back with it: only the visible ones
    // at the top of each branch are hidden and remembered.
    for (QWidget* w : parent->findChildren<QWidget*>()) {
        if (w == control || control->isAncestorOf(w) || !w->isVisible()) continue;
        zoomLayout_->hidden.emplace_back(w);
        w->hide();
    }
    // Changing a window's flags hides it: first the others are hidden, then the caption goes.
    if (parent->isWindow()) {
        zoomLayout_->parentHadCaption = !parent->windowFlags().testFlag(Qt::FramelessWindowHint);
        parent->setWindowFlag(Qt::FramelessWindowHint, true);
        parent->showMaximized();
    }

    zoomed_ = true;
    if (SmallScreen()) BuildBackground();
    // The control's fixed size gives way while zoomed.
    control->setMinimumSize(0, 0);
    control->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    control->setGeometry(parent->rect());
    if (stateIconWindow_) stateIconWindow_->move(4, 4);
    const QRect r = control->rect();
    zoomScaleX_ = 400.0f / static_cast<float>(r.width());
    zoomScaleY_ = 210.0f / static_cast<float>(r.height());

    const ReadoutLayout layout = CZoomReadout::LayoutFor(gateProps_[0].visible, gateProps_[1].visible);
    if (DisplayMode() != vistel::Spectrum) {
        const ProbeKind probe = ProbeAngle() == 0 ? ProbeKind::Straight : ProbeKind::Angle;
        readout_->Create(control, CZoomReadout::Placement(r, layout, probe), layout, probe, gainString_, noZoomGain_);
    }
    RedrawIfStill();
    control->setFocus();
}

void CVistelCtrl::ZoomOut() {
    QWidget* control = Window();
    if (!zoomed_ || !control) return;
    QWidget* parent = control->parentWidget();
    if (parent && parent->isWindow()) {
        parent->setWindowFlag(Qt::FramelessWindowHint, !zoomLayout_->parentHadCaption);
        parent->showNormal();
    }
    zoomed_ = false;
    if (SmallScreen()) BuildBackground();
    control->setFixedSize(zoomLayout_->saved.size());
    control->setGeometry(zoomLayout_->saved);
    if (stateIconWindow_) stateIconWindow_->move(CStateIcon::kLeft, CStateIcon::kTop);
    for (const QPointer<QWidget>& w : zoomLayout_->hidden)
        if (w) w->show();
    zoomLayout_.reset();
    FireEvent(vistel::event::AfterZoom);
    readout_->Destroy();
    if (popupView_) popupView_->show();
    if (parent) parent->activateWindow();
    RedrawIfStill();
}

// --- The read-out's texts and values -----------------------------------------------------------

void CVistelCtrl::SetGainValue(float db) {
    gainValue_ = db;
    readout_->SetGainValue(db);
}

const std::string& CVistelCtrl::OffString() const { return readout_->OffString(); }

void CVistelCtrl::SetOffString(std::string text) {
    readout_->SetOffString(std::move(text));
    SetModifiedFlag();
}

const std::string& CVistelCtrl::MeasString() const { return readout_->MeasString(); }

void CVistelCtrl::SetMeasString(std::string text) {
    readout_->SetMeasString(std::move(text));
    SetModifiedFlag();
}

void CVistelCtrl::SetZoomMeasure(std::int16_t measure) { readout_->SetZoomMeasure(measure); }

void CVistelCtrl::SetZoomValue(std::string text) {
    if (!readout_->Window()) return;
    readout_->SetZoomValue(text);
    SetModifiedFlag();
}

}  // namespace controls::ascan
