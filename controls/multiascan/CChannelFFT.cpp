// The spectrum display of one channel: the transform of each shot's samples over the
// channel's spectrum window, drawn from 0 MHz to HighFFT, and the host's reads and writes.
#include "controls/multiascan/CChannel.h"

#include <algorithm>

#include "controls/ascan/engine/TraceReader.h"

namespace controls::multiascan {
namespace {

namespace ascan = controls::ascan;
// The display mode in which the channel shows a spectrum; FFT reads, writes and measurements
// refuse every other mode.
constexpr int kSpectrum = 4;

}  // namespace

// The band runs from 0 MHz to the chosen HighFFT, with the highest possible frequency as its third
// value. It is read from the atomics at each call, so a measurement under the lock sees the band
// as set at that moment.
ascan::SpectrumBand CChannel::Band() const { return {0.0f, highFFT_.load(), highestFFT_.load()}; }

// Under the lock, on the worker.
std::uint32_t CChannel::ReadSpectrum() {
    const ChannelTimebase& tb = timebase_;
    const ascan::TraceReader reader(regs_, {static_cast<std::uint32_t>(tb.samples), tb.endIndex, corVal_, 0, tb.bins});
    // The reader fills both the trace buffer and the transform's input from the shot; n is the
    // count of samples it read. Only those n samples go to the popup, which is read here under the
    // same lock SetPopup writes it with.
    const std::uint32_t n = reader.ReadSpectrum(path_.TraceBuffer(), fft_.Input());
    fft_.Transform();
    if (popup_ && popup_->IsCreated()) popup_->DrawSignal(path_.TraceBuffer().first(n));
    return n;
}

void CChannel::SetHighFFT(float mhz) {
    // Setting the band the spectrum already has returns early, so the host asks for no repaint.
    if (mhz == highFFT_.load()) return;  // the same band: nothing to redraw
    highFFT_ = mhz;
    RedrawChannel();
}

bool CChannel::IsFFTPossible() const {
    // Selects, from the current geometry with TOFD off, the timebase the spectrum display would
    // use, without changing the channel's own. The spectrum is possible only if that many samples
    // fit the analyzer's input.
    const ChannelTimebase spectrum = ChannelTimebase::Select(geometry_, kSpectrum, TofdMode::Off);
    return spectrum.samples <= ascan::FFTAnalyzer::kInputs;
}

std::int16_t CChannel::GetFFT(std::span<std::int16_t> fft, std::span<std::int16_t> signal) const {
    // Outside the spectrum display both buffers stay untouched and the count is 0. The returned
    // count is of the signal points copied, not of the FFT values, which are cut to the shorter of
    // the two spans.
    if (displayMode_ != kSpectrum) return 0;
    auto lock = Lock();
    const auto values = fft_.Values().first(ascan::FFTAnalyzer::kHandedOut);
    std::copy_n(values.begin(), std::min(fft.size(), values.size()), fft.begin());
    return static_cast<std::int16_t>(path_.CopySpectrumSignal(timebase_.displayPoints, signal));
}

void CChannel::SetFFTValues(std::span<const std::int16_t> fft, std::span<const std::int16_t> signal,
                            std::int16_t count) {
    if (displayMode_ != kSpectrum || count < 0 || static_cast<std::size_t>(count) > signal.size() ||
        static_cast<std::size_t>(count) > ascan::SignalPath::kMaxPoints)
        return;
    {
        auto lock = Lock();
        // A channel that acquires and is not frozen ignores the host's values.
        if (IsAcquiring() && !path_.IsFrozen()) return;
        path_.SetHostPoints(signal.first(static_cast<std::size_t>(count)), kSpectrum);
        fft_.SetValues(fft);  // the last peak stays: only a search finds or forgets it
        if (popup_ && popup_->IsCreated()) popup_->DrawSignal(path_.Trace());
    }
    RedrawChannel();
}

void CChannel::GetFFTMark(int mark, float& freq, std::int16_t& x, std::int16_t& y) const {
    auto lock = Lock();
    ascan::ReadFFTMark(marks_, mark, freq, x, y);
}

void CChannel::SetPopup(ascan::CFFTPopupDlg* popup) {
    auto lock = Lock();
    popup_ = popup;
}

ascan::SchemeColors CChannel::Colours() const {
    auto lock = Lock();
    return screen_.Colors();
}

bool CChannel::ReportFFT(const ascan::FFTResult& result) {
    // With no owner the report counts as heard. A handler that answers false makes the caller
    // return false at once.
    return !owner_ ||
           owner_->ChannelFFTMeasured({static_cast<std::int16_t>(index_), result.mode, result.result1, result.result2});
}

void CChannel::EndFFTClicks() {
    cursor_ = ascan::CursorShape::Arrow;
    if (owner_) owner_->ChannelFFTEnded(index_);
}

bool CChannel::ClearFFTMarks() {
    {
        auto lock = Lock();
        for (ascan::FFTMark& mark : marks_) mark.visible = false;
    }
    // The marks are hidden under the lock before the cancellation is reported; a refused report
    // skips the redraw.
    if (!ReportFFT(ascan::FFTMeasurement::kCancelled)) return false;
    RedrawChannel();
    return true;
}

bool CChannel::StartVisualFFT(std::int16_t measMode) {
    if (displayMode_ != kSpectrum || !ascan::FFTMeasurement::IsValidMode(measMode)) return false;
    // An interactive mode only arms the clicks and sets the crosshair; true means armed. An
    // immediate mode measures under the lock, redraws and reports, and returns false whatever the
    // report's answer.
    if (ascan::FFTMeasurement::IsInteractive(measMode)) {
        {
            auto lock = Lock();
            measurement_.Arm(measMode, marks_);
        }
        RedrawChannel();
        cursor_ = ascan::CursorShape::CrossHair;
        return true;
    }
    ascan::FFTResult result;
    {
        auto lock = Lock();
        result = ascan::FFTMeasurement::Immediate(measMode, fft_, Band(), marks_);
    }
    RedrawChannel();
    if (!ReportFFT(result)) return false;
    return false;  // nothing armed
}

}  // namespace controls::multiascan
