// The spectrum of the shown channel on the control's window: its signal pop-up, the
// measurement's frequency label and cursor, and the results the channels report.
#include <QWidget>

#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/ui/WindowHandles.h"

namespace controls::multiascan {

namespace ascan = controls::ascan;
namespace {
constexpr int kSpectrum = 4;
}  // namespace

// The pop-up follows the shown channel, whichever channel's mode changes; any mode but
// the spectrum ends it, also one the channel then ignores. A measurement on a spectrum
// that goes ends as a right click ends it: no click could reach it any more. A mode
// the host's handler put meanwhile stands.
void CPolyvaCtrl::SetDisplayMode(int index, std::int16_t mode) {
    if (mode == kSpectrum && layout_.multiMode) return;
    if (mode >= 0 && mode < kSpectrum && Channel(index).DisplayMode() == kSpectrum && Channel(index).Measuring()) {
        if (!EndMeasurement(index)) return;
        // A channel released meanwhile keeps what it had.
        if (!IsValidChannel(index) || Channel(index).DisplayMode() != kSpectrum) return;
    }
    if (mode == kSpectrum && IsValidChannel(layout_.singleChannel))
        CreateFFTPopup();
    else
        DestroyFFTPopup();
    Channel(index).SetDisplayMode(mode);
}

void CPolyvaCtrl::CreateFFTPopup() {
    DestroyFFTPopup();
    QWidget* w = Window();
    if (!w) return;
    CChannel& shown = Channel(layout_.singleChannel);
    const ascan::SchemeColors colours = shown.Colours();
    // No channel draws into it until it is handed over.
    if (!popup_.Init(colours.background, colours.trace)) return;
    popupChannel_ = layout_.singleChannel;
    shown.SetPopup(&popup_);
    popupView_ = new ascan::FFTPopupView(w, ascan::PopupPlacement::Floating);
    ShowPopupSignal();
    if (w->parentWidget()) w->parentWidget()->setFocus();
}

// Back in the single view, or on another shown channel: its spectrum has the pop-up.
void CPolyvaCtrl::OpenFFTPopupForShownSpectrum() {
    if (!IsValidChannel(layout_.singleChannel) || Channel(layout_.singleChannel).DisplayMode() != kSpectrum) return;
    if (!popupView_) CreateFFTPopup();
}

void CPolyvaCtrl::DestroyFFTPopup() {
    delete popupView_.data();
    if (popupChannel_ < 0) return;
    CChannel& holder = Channel(popupChannel_);
    holder.SetPopup(nullptr);
    popupChannel_ = -1;
    popup_.Destroy();
}

void CPolyvaCtrl::ShowPopupSignal() {
    if (!popupView_ || popupChannel_ < 0) return;
    auto lock = Channel(popupChannel_).Lock();
    popupView_->SetSignal(popup_);
}

void CPolyvaCtrl::ShowFFTSignal(bool show) {
    if (popupView_) popupView_->ShowSignal(show);
}

void CPolyvaCtrl::StartVisualFFT(std::int16_t measMode, std::int32_t picture) {
    if (layout_.multiMode || layout_.smallSingle || !IsValidChannel(layout_.singleChannel)) return;
    if (takingSpectrumAway_) return;  // no click could reach it
    if (!Channel(layout_.singleChannel).StartVisualFFT(measMode)) return;
    // A number that names no window of the process shows no label; the clicks still count.
    fftView_.Begin(Window(), platform::ui::WindowFromHandle(picture));
    ShowCursor();
}

bool CPolyvaCtrl::EndMeasurement(int channel) {
    if (!IsValidChannel(channel) || !Channel(channel).Measuring()) return true;
    fftView_.Free();
    takingSpectrumAway_ = true;
    if (!Channel(channel).OnRButtonUp()) return false;
    takingSpectrumAway_ = false;
    return true;
}

bool CPolyvaCtrl::ChannelFFTMeasured(const FFTMeasureRecord& r) {
    return FireEventHeld(polyva::event::NewFFTMeasure, r.channel, r.mode, r.result1, r.result2);
}

void CPolyvaCtrl::ChannelFFTFollow(int, int x, const ascan::CursorOnLine& at) { fftView_.Follow(Window(), x, at); }

void CPolyvaCtrl::ChannelFFTEnded(int) {
    fftView_.End();
    ShowCursor();
}

void CPolyvaCtrl::ShowCursor() {
    QWidget* w = Window();
    if (!w) return;
    const bool single = !layout_.multiMode && !layout_.smallSingle && IsValidChannel(layout_.singleChannel);
    w->setCursor(ascan::QtCursorOf(single ? Channel(layout_.singleChannel).Cursor() : ascan::CursorShape::Arrow));
}

}  // namespace controls::multiascan
