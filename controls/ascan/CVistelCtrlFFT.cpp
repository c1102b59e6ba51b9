// The spectrum display of the A-scan control: the transform of each shot, the
// spectrum line and marks, the host's reads and writes of the spectrum, the
// immediate band measurements and the signal pop-up. The worker reads the spectrum,
// the band and the marks, so their writers hold the acquisition lock.
#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QWidget>

#include "controls/ascan/CFreqLabel.h"
#include "controls/ascan/FFTPopupView.h"
#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/screen/FFTDrawing.h"
#include "platform/gfx/IndexedImageQt.h"

namespace controls::ascan {

namespace {

constexpr std::size_t kFFTMarkBytes = 8;

float Thousandths(double mhz) { return static_cast<float>(std::floor(mhz * 1000) / 1000); }
float Hundredths(float mhz) { return static_cast<float>(RoundToHundredth(mhz)); }

}  // namespace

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

void CVistelCtrl::PaintSpectrum(CDibCanvas& canvas) {
    DrawSpectrumLine(canvas, fft_.Values(), Band());
    for (int m = 0; m < 3; ++m)
        if (marks_[m].visible) DrawFFTMarkIcon(canvas, m, marks_[m].x, marks_[m].y);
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
    ClearFFTMarks();
}

void CVistelCtrl::ClearFFTMarks() {
    {
        auto lock = acquisition_.Lock();
        for (FFTMark& mark : marks_) mark.visible = false;
    }
    FireEvent(vistel::event::NewFFTMeasure, std::int16_t{-1}, -1.0f, -1.0f);
    RedrawIfStill();
}

void CVistelCtrl::GetFFTMark(std::int16_t mark, float& freq, std::int16_t& x, std::int16_t& y) {
    auto lock = acquisition_.Lock();
    ReadFFTMark(marks_, mark, freq, x, y);
}

void CVistelCtrl::SetFFTMarks(std::intptr_t marks) {
    if (marks == 0) return;
    const auto* records = reinterpret_cast<const std::byte*>(marks);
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
    const auto points = acquisition_.Trace();
    for (std::size_t i = 0; i < std::min(signal.size(), points.size()); ++i)
        signal[i] = static_cast<std::int16_t>(points[i]);
    return static_cast<std::int16_t>(points.size());
}

void CVistelCtrl::SetFFTValues(std::span<const std::int16_t> fft, std::span<const std::int16_t> signal,
                               std::int16_t count) {
    if (DisplayMode() != vistel::Spectrum || count < 0 || static_cast<std::size_t>(count) > signal.size()) return;
    {
        auto lock = acquisition_.Lock();
        if (acquisition_.SetSpectrumPoints(signal.first(static_cast<std::size_t>(count))) == SetResult::Ignored) return;
        fft_.SetValues(fft);
        fft_.ClearPeak();
        if (popup_.IsCreated()) popup_.DrawSignal(acquisition_.Trace());
    }
    ShowPopupSignal();
    acquisition_.Redraw();
}

float CVistelCtrl::FindFFTMax(float freq1, float freq2) {
    auto lock = acquisition_.Lock();
    const SpectrumBand band = Band();
    const float f = fft_.FindMax(freq1, freq2, band.highest);
    if (f < 0) return f;
    FFTMark& peak = marks_[2];
    peak.y = 199 - fft_.PeakValue();
    if (const auto x = band.TruncatedColumn(f)) peak.x = *x;
    return f;
}

bool CVistelCtrl::FindFFTPoints(std::int16_t level, float& result1, float& result2) {
    auto lock = acquisition_.Lock();
    return fft_.FindPoints(level, HighestFFTFreq(), result1, result2);
}

// --- Measurements ---------------------------------------------------------------------------------

void CVistelCtrl::StartVisualFFT(std::int16_t measMode, std::intptr_t picture) {
    if (SmallScreen() || DisplayMode() != vistel::Spectrum || measMode < 0 || measMode > 4) return;
    if (measMode <= 2) {
        // A second start replaces the first one's label.
        delete freqLabel_.data();
        if (picture != 0) freqLabel_ = new CFreqLabel(reinterpret_cast<QWidget*>(picture));
        {
            auto lock = acquisition_.Lock();
            for (FFTMark& mark : marks_) mark.visible = false;
        }
        RedrawIfStill();
        fftMeasMode_ = measMode;
        fftClicks_ = 0;
        if (QWidget* w = Window()) {
            w->activateWindow();
            w->setFocus();
            w->setCursor(Qt::CrossCursor);
            ConfineCursor(0, 1, 400, 198);
            if (w->isVisible()) {
                const QPoint centre = w->mapToGlobal(QPoint(200, 100));
                platform::ui::SetCursorPos(centre.x(), centre.y());
            }
        }
        return;
    }
    float lower = -1.0f, upper = -1.0f;
    {
        auto lock = acquisition_.Lock();
        marks_[0].visible = marks_[1].visible = false;
        const SpectrumBand band = Band();
        if (!fft_.FindPoints(measMode == 3 ? 0 : 1, band.highest, lower, upper)) lower = upper = -1.0f;
        const double height = fft_.PeakValue() * (measMode == 3 ? 1 / std::sqrt(2.0) : 0.1);
        const float edges[2] = {lower, upper};
        for (int m = 0; m < 2; ++m) {
            const auto x = band.TruncatedColumn(edges[m]);
            if (edges[m] == -1.0f || !x) continue;
            marks_[m] = FFTMark{*x, static_cast<int>(std::trunc(199 - height)), true, edges[m]};
        }
    }
    RedrawIfStill();
    FireEvent(vistel::event::NewFFTMeasure, measMode, lower == -1.0f ? lower : Hundredths(lower),
              upper == -1.0f ? upper : Hundredths(upper));
}

// The cursor rides on the spectrum line; the label shows the frequency under it.
void CVistelCtrl::FFTMouseMove(int x) {
    const SpectrumBand band = Band();
    const double f = band.FrequencyOf(x);
    const double g = f / band.highest * 1024;
    if (g >= 0 && g <= FFTAnalyzer::kBins - 1) {
        int y;
        {
            auto lock = acquisition_.Lock();
            const auto s = fft_.Values();
            const auto low = static_cast<std::size_t>(std::floor(g)), high = static_cast<std::size_t>(std::ceil(g));
            y = low == high ? 199 - s[low] : static_cast<int>(std::trunc(199 - (s[low] + (g - low) * (s[high] - s[low]))));
        }
        // The cursor rides on the line; the move this causes is passed on unchanged.
        if (QWidget* w = Window(); w && w->isVisible()) {
            const QPoint at = w->mapToGlobal(QPoint(x, y));
            platform::ui::SetCursorPos(at.x(), at.y());
        }
    }
    if (freqLabel_) {
        if (fftMeasMode_ == 2 && fftClicks_ == 1) {
            float first;
            {
                auto lock = acquisition_.Lock();
                first = marks_[0].frequency;
            }
            freqLabel_->SetFrequency(f - first, FreqSign::Signed);
        } else {
            freqLabel_->SetFrequency(f, FreqSign::Plain);
        }
    }
    passOnMove_ = true;
}

void CVistelCtrl::FFTClick(int x, int y) {
    const float freq = Thousandths(Band().FrequencyOf(x));
    if (fftMeasMode_ == 0) {
        {
            auto lock = acquisition_.Lock();
            marks_[0] = FFTMark{x, y, true, freq};
        }
        FireEvent(vistel::event::NewFFTMeasure, std::int16_t{0}, Hundredths(freq), -2.0f);
        RedrawIfStill();
        EndVisualFFT();
        return;
    }
    if (fftClicks_ == 0) {
        {
            auto lock = acquisition_.Lock();
            marks_[0] = FFTMark{x, y, true, freq};
        }
        fftClicks_ = 1;
        RedrawIfStill();
        return;
    }
    float f0, f1;
    {
        auto lock = acquisition_.Lock();
        const FFTMark click{x, y, true, freq};
        if (x < marks_[0].x) {
            marks_[1] = marks_[0];
            marks_[0] = click;
        } else {
            marks_[1] = click;
        }
        f0 = marks_[0].frequency;
        f1 = marks_[1].frequency;
    }
    if (fftMeasMode_ == 1) {
        const float r = FindFFTMax(f0, f1);
        float result = r;
        {
            auto lock = acquisition_.Lock();
            marks_[0].visible = marks_[1].visible = false;
            if (r > 0) {
                marks_[2].frequency = Thousandths(r);
                marks_[2].visible = true;
                result = Hundredths(r);
            }
        }
        RedrawIfStill();
        FireEvent(vistel::event::NewFFTMeasure, std::int16_t{1}, result, -2.0f);
    } else {
        FireEvent(vistel::event::NewFFTMeasure, std::int16_t{2}, Hundredths(f1 - f0), -2.0f);
        RedrawIfStill();
    }
    EndVisualFFT();
}

void CVistelCtrl::EndVisualFFT() {
    passOnMove_ = true;
    confiner_.Free();
    fftMeasMode_ = -1;
    if (QWidget* w = Window()) w->setCursor(Qt::ArrowCursor);
    delete freqLabel_.data();
}

void CVistelCtrl::CancelVisualFFT() {
    confiner_.Free();
    fftMeasMode_ = -1;
    ClearFFTMarks();
    FireEvent(vistel::event::NewFFTMeasure, std::int16_t{-1}, -1.0f, -1.0f);
    if (QWidget* w = Window()) w->setCursor(Qt::ArrowCursor);
    delete freqLabel_.data();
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
    if (w->parentWidget()) w->parentWidget()->setFocus();
}

void CVistelCtrl::DestroyFFTPopup() {
    delete popupView_.data();
    auto lock = acquisition_.Lock();
    popup_.Destroy();
}

void CVistelCtrl::ShowPopupSignal() {
    if (!popupView_) return;
    QImage image;
    {
        auto lock = acquisition_.Lock();
        if (!popup_.IsCreated()) return;
        const platform::gfx::IndexedImage signal = popup_.Signal().ToImage();
        image = platform::gfx::ToQImage(signal).copy();
    }
    popupView_->SetImage(std::move(image));
}

void CVistelCtrl::ShowFFTSignal(bool show) {
    if (!popupView_) return;
    if (show) {
        popupView_->Place();
        popupView_->show();
        if (QWidget* w = Window(); w && w->parentWidget()) w->parentWidget()->activateWindow();
    } else {
        popupView_->hide();
    }
}

}  // namespace controls::ascan
