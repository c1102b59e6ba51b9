// The double-click zoom of the A-scan control: the control fills its parent, every
// other window of the parent hides until the zoom ends, and a read-out shows the
// gain and the values the host chose.
#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <utility>

#include <QWidget>

#include "controls/ascan/views/CZoomReadout.h"
#include "controls/ascan/views/FFTPopupView.h"
#include "platform/ui/Activation.h"

namespace controls::ascan {

const CZoomReadout* CVistelCtrl::ZoomReadout() const {
    return readout_ && readout_->Window() ? readout_.get() : nullptr;
}

void CVistelCtrl::ZoomIn() {
    QWidget* control = Window();
    if (zoomed_ || !control || !control->parentWidget()) return;
    // A host's handler may destroy the window: then there is nothing to zoom. A zoom
    // the handler made already stands.
    if (!FireEvent(vistel::event::BeforeZoom) || zoomed_ || !control->parentWidget()) return;
    if (popupView_) popupView_->hide();

    zoomLayout_ = std::make_unique<ZoomLayout>();
    zoomLayout_->parent = std::make_unique<platform::ui::ParentZoom>(*control);
    // A window whose flags change may hide, and with it all it shows: first the others
    // are hidden, then the caption goes.
    zoomLayout_->hidden = platform::ui::HideOtherWindows(*control);
    zoomed_ = true;
    if (SmallScreen()) BuildBackground();
    zoomLayout_->parent->Maximise(Qt::FramelessWindowHint, {}, [this](const QRect& client) { ZoomPlaced(client); });
    RedrawIfStill();
    control->setFocus();
}

// The control on its parent's whole area, at the zoom and again at every resize while
// zoomed: the scales and the read-out's place follow.
void CVistelCtrl::ZoomPlaced(const QRect& r) {
    if (stateIconWindow_) stateIconWindow_->move(4, 4);
    zoomScaleX_ = 400.0f / static_cast<float>(std::max(1, r.width()));
    zoomScaleY_ = 210.0f / static_cast<float>(std::max(1, r.height()));
    // The read-out is made at the zoom's start only: a zoom begun in the spectrum display
    // stays without one to its end, whatever the display becomes meanwhile.
    const bool zoomStart = !std::exchange(zoomLayout_->placed, true);
    if (DisplayMode() == vistel::Spectrum) return;
    const ReadoutLayout layout = CZoomReadout::LayoutFor(gateProps_[0].visible, gateProps_[1].visible);
    const ProbeKind probe = ProbeAngle() == 0 ? ProbeKind::Straight : ProbeKind::Angle;
    if (QWidget* shown = readout_->Window()) {
        shown->move(CZoomReadout::Placement(r, readout_->Layout(), probe).topLeft());
    } else if (zoomStart) {
        readout_->Create(Window(), CZoomReadout::Placement(r, layout, probe), layout, probe, gainString_, noZoomGain_);
    }
}

void CVistelCtrl::ZoomOut() {
    QWidget* control = Window();
    if (!zoomed_ || !control) return;
    zoomed_ = false;
    if (SmallScreen()) BuildBackground();
    // The window gets its caption, state, place and layout back, the control its place.
    zoomLayout_->parent.reset();
    if (stateIconWindow_) stateIconWindow_->move(CStateIcon::kLeft, CStateIcon::kTop);
    platform::ui::ShowAgain(zoomLayout_->hidden);
    zoomLayout_.reset();
    // A released control's window is going with it: its host hears nothing more. A window
    // destroyed by the host's handler took the read-out and pop-up with it; a zoom the
    // handler began again keeps its own.
    if (letGo_ || !FireEvent(vistel::event::AfterZoom) || zoomed_) return;
    readout_->Destroy();
    if (popupView_) popupView_->show();
    if (QWidget* parent = control->parentWidget()) platform::ui::ActivateIfFocusable(*parent);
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
