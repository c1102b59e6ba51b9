// The spectrum display of the A-scan control: the transform of each shot, the
// spectrum line and marks, the host's reads and writes of the spectrum, the
// immediate band measurements and the signal pop-up. The worker reads the spectrum,
// the band and the marks, so their writers hold the acquisition lock.
#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QWidget>

#include "controls/ascan/views/FFTPopupView.h"
#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/screen/FFTDrawing.h"
#include "platform/ui/WindowHandles.h"
#include "platform/gfx/IndexedImageQt.h"

namespace controls::ascan {

// --- Per shot, under the lock ----------------------------------------------------------------

std::uint32_t CVistelCtrl::ReadSpectrum(const TraceReader& reader, std::span<std::uint16_t> trace) {
    const std::uint32_t n = reader.ReadSpectrum(trace, fft_.Input());
    fft_.Transform();
    if (popup_.IsCreated()) {
        popup_.DrawSignal(trace.first(n));
        // The worker never waits for the window; the view takes the latest picture
        // later, with at most one request queued.
        if (!popupPending_.exchange(true) && !PostToWindow([this] {
                popupPending_ = false;
                ShowPopupSignal();
            }))
            popupPending_ = false;
    }
    return n;
}

// The icons go onto the window at their size after the trace, whole: a mark on the
// spectrum's floor reaches into the scale strip. A zoomed picture, stretched, has none.
void CVistelCtrl::PaintSpectrum(CDibCanvas& canvas) {
    DrawSpectrumLine(canvas, fft_.Values(), Band());
    if (!zoomed_) DrawFFTMarkIcons(canvas, marks_, IconReach::Window);
}

// --- Band and marks ---------------------------------------------------------------------------------

void CVistelCtrl::SetHighFFT(float mhz) {
    {
        auto lock = acquisition_.Lock();
        highFFT_ = mhz;
    }
    SetModifiedFlag();
    UpdateFFTMarks();
}

void CVistelCtrl::SetLowFFT(float mhz) {
    {
        auto lock = acquisition_.Lock();
        lowFFT_ = mhz;
    }
    SetModifiedFlag();
    UpdateFFTMarks();
}

// A mark that leaves the screen (or a band with no width) takes all marks with it.
void CVistelCtrl::UpdateFFTMarks() {
    {
        auto lock = acquisition_.Lock();
        const SpectrumBand band = Band();
        bool outside = false;
        for (FFTMark& mark : marks_) {
            if (!mark.visible) continue;
            const std::optional<int> x = band.RoundedColumn(mark.frequency);
            if (!x || *x < 0 || *x > 399) {
                outside = true;
                break;
            }
            mark.x = *x;
        }
        if (!outside) {
            lock.unlock();
            RedrawIfStill();
            return;
        }
    }
    if (!ClearFFTMarks()) return;  // its last step
}

bool CVistelCtrl::ClearFFTMarks() {
    {
        auto lock = acquisition_.Lock();
        for (FFTMark& mark : marks_) mark.visible = false;
    }
    if (!FireEvent(vistel::event::NewFFTMeasure, std::int16_t{-1}, -1.0f, -1.0f)) return false;
    RedrawIfStill();
    return true;
}

void CVistelCtrl::GetFFTMark(std::int16_t mark, float& freq, std::int16_t& x, std::int16_t& y) {
    auto lock = acquisition_.Lock();
    ReadFFTMark(marks_, mark, freq, x, y);
}

void CVistelCtrl::SetFFTMarks(std::span<const std::byte> marks) {
    if (marks.size() < marks_.size() * kFFTMarkBytes) return;
    const std::byte* records = marks.data();
    {
        auto lock = acquisition_.Lock();
        for (std::size_t m = 0; m < marks_.size(); ++m) {
            float freq;
            std::int16_t x, y;
            std::memcpy(&freq, records + m * kFFTMarkBytes, 4);
            std::memcpy(&x, records + m * kFFTMarkBytes + 4, 2);
            std::memcpy(&y, records + m * kFFTMarkBytes + 6, 2);
            marks_[m] = freq >= 0 ? FFTMark{x, y, true, freq} : FFTMark{marks_[m].x, marks_[m].y, false, marks_[m].frequency};
        }
    }
    RedrawIfStill();
}

// --- Host reads and writes ---------------------------------------------------------------------

bool CVistelCtrl::IsFFTPossible() const {
    auto lock = acquisition_.Lock();
    return acquisition_.SampleCount() <= static_cast<std::uint32_t>(FFTAnalyzer::kInputs);
}

std::int16_t CVistelCtrl::GetFFT(std::span<std::int16_t> fft, std::span<std::int16_t> signal) {
    if (DisplayMode() != vistel::Spectrum) return 0;
    auto lock = acquisition_.Lock();
    const auto values = fft_.Values().first(FFTAnalyzer::kHandedOut);
    std::copy_n(values.begin(), std::min(fft.size(), values.size()), fft.begin());
    return acquisition_.GetSpectrumSignal(signal);
}

void CVistelCtrl::SetFFTValues(std::span<const std::int16_t> fft, std::span<const std::int16_t> signal,
                               std::int16_t count) {
    if (DisplayMode() != vistel::Spectrum || count < 0 || static_cast<std::size_t>(count) > signal.size()) return;
    {
        auto lock = acquisition_.Lock();
        if (acquisition_.SetSpectrumPoints(signal.first(static_cast<std::size_t>(count))) == SetResult::Ignored) return;
        fft_.SetValues(fft);
        if (popup_.IsCreated()) popup_.DrawSignal(acquisition_.Trace());
    }
    ShowPopupSignal();
    acquisition_.Redraw();
}

// Under the acquisition lock. The peak stays: only FindFFTMax finds or forgets it.
void CVistelCtrl::HostDataCleared() { fft_.Clear(); }

float CVistelCtrl::FindFFTMax(float freq1, float freq2) {
    auto lock = acquisition_.Lock();
    return FFTMeasurement::FindPeak(fft_, Band(), marks_, freq1, freq2);
}

bool CVistelCtrl::FindFFTPoints(std::int16_t level, float& result1, float& result2) {
    auto lock = acquisition_.Lock();
    return fft_.FindPoints(level, HighestFFTFreq(), result1, result2);
}

// --- Measurements ---------------------------------------------------------------------------------

void CVistelCtrl::StartVisualFFT(std::int16_t measMode, std::int32_t picture) {
    if (SmallScreen() || DisplayMode() != vistel::Spectrum || !FFTMeasurement::IsValidMode(measMode)) return;
    if (leavingSpectrum_) return;  // the display is going: no click could reach it
    if (FFTMeasurement::IsInteractive(measMode)) {
        {
            auto lock = acquisition_.Lock();
            measurement_.Arm(measMode, marks_);
        }
        RedrawIfStill();
        // A number that names no window of the process shows no label; the clicks still count.
        fftView_.Begin(Window(), platform::ui::WindowFromHandle(picture));
        if (QWidget* w = Window()) w->setCursor(Qt::CrossCursor);
        return;
    }
    FFTResult result;
    {
        auto lock = acquisition_.Lock();
        result = FFTMeasurement::Immediate(measMode, fft_, Band(), marks_);
    }
    RedrawIfStill();
    if (!FireEvent(vistel::event::NewFFTMeasure, result.mode, result.result1, result.result2)) return;
}

// The cursor rides on the spectrum line; the label shows the frequency under it.
void CVistelCtrl::FFTMouseMove(int x) {
    CursorOnLine at;
    {
        auto lock = acquisition_.Lock();
        at = measurement_.Follow(x, fft_, Band(), marks_);
    }
    fftView_.Follow(Window(), x, at);
}

void CVistelCtrl::FFTClick(int x, int y) {
    std::optional<FFTResult> result;
    {
        auto lock = acquisition_.Lock();
        result = measurement_.Click(x, y, fft_, Band(), marks_);
    }
    if (!result) {
        RedrawIfStill();
        return;
    }
    // The measurement is the control's own: a window the handler ended still sees it end.
    const bool held = measurement_.Finish(*result, [this] { RedrawIfStill(); }, [this](const FFTResult& r) {
        return FireEventHeld(vistel::event::NewFFTMeasure, r.mode, r.result1, r.result2);
    });
    if (!held || measurement_.Armed()) return;  // the host's handler started the next: its label and cursor stand
    fftView_.End();
    if (QWidget* w = Window()) w->setCursor(Qt::ArrowCursor);
}

bool CVistelCtrl::CancelVisualFFT() {
    fftView_.Free();
    measurement_.Cancel();
    if (!ClearFFTMarks()) return false;
    // A handler that started the next measurement has its cursor and label; the cancel of
    // this one is over.
    if (measurement_.Armed()) return true;
    if (!FireEvent(vistel::event::NewFFTMeasure, std::int16_t{-1}, -1.0f, -1.0f)) return false;
    if (measurement_.Armed()) return true;  // the host's handler started another
    if (QWidget* w = Window()) w->setCursor(Qt::ArrowCursor);
    fftView_.End();
    return true;
}

// --- The signal pop-up -----------------------------------------------------------------------------

void CVistelCtrl::CreateFFTPopup() {
    QWidget* w = Window();
    if (!w || SmallScreen()) return;
    {
        auto lock = acquisition_.Lock();
        const SchemeColors& colors = screen_.Colors();
        if (!popup_.Init(colors.background, colors.trace)) return;
    }
    delete popupView_.data();
    popupView_ = new FFTPopupView(w, OfficeMode() ? PopupPlacement::InParent : PopupPlacement::Floating);
    ShowPopupSignal();
    FocusParent();
}

// The spectrum display starts and ends with the keyboard focus on the host's window.
void CVistelCtrl::FocusParent() {
    QWidget* w = Window();
    if (w && w->parentWidget()) w->parentWidget()->setFocus();
}

void CVistelCtrl::DestroyFFTPopup() {
    delete popupView_.data();
    auto lock = acquisition_.Lock();
    popup_.Destroy();
}

void CVistelCtrl::ShowPopupSignal() {
    if (!popupView_) return;
    auto lock = acquisition_.Lock();
    popupView_->SetSignal(popup_);
}

void CVistelCtrl::ShowFFTSignal(bool show) {
    if (popupView_) popupView_->ShowSignal(show);
}

}  // namespace controls::ascan
