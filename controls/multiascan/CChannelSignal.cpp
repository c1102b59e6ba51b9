// The signal path of one channel: TOFD mode, reject, averaging, freeze and peak hold,
// the digital gain of a frozen trace, the host's trace and the zero correction.
#include <algorithm>

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/engine/TraceReader.h"
#include "controls/ascan/engine/ZeroCorrection.h"
#include "controls/ascan/screen/CStateIcon.h"
#include "controls/multiascan/CChannel.h"

namespace controls::multiascan {
namespace {

namespace ascan = controls::ascan;
// The display mode in which the channel holds a spectrum; A-scan point reads and writes refuse it.
constexpr int kSpectrum = 4;

}  // namespace

// --- signal path -----------------------------------------------------------------------

void CChannel::ApplyAveragingTarget() {
    // Averaging runs only in TOFD mode; elsewhere the path keeps a single trace.
    const std::int32_t count = tofd_ ? averaging_ : 1;
    // Each call restarts averaging, even with an unchanged count, so a repeated SetAveraging
    // starts the average anew from the display mode, sample count and size.
    auto lock = Lock();
    path_.RestartAveraging(count, displayMode_, static_cast<std::uint32_t>(timebase_.samples), Size());
}

void CChannel::SetTOFDMode(bool on) {
    if (on == tofd_) return;
    // Acquisition is stopped while the mode and the timebase change under the lock, and restarted
    // only if it ran before.
    const bool wasRunning = IsAcquiring();
    StopAcquisition();
    Changed highest = Changed::No;
    {
        auto lock = Lock();
        tofd_ = on;
        highest = SelectTimebase();
    }
    ApplyAveragingTarget();
    if (wasRunning) StartAcquisition();
    // After the restart: a host that stops acquisition in its handler stops the new worker.
    if (highest == Changed::Yes && !RaiseHighestFFT()) return;
}

std::int16_t CChannel::Reject() const {
    auto lock = Lock();
    return path_.Reject();
}

std::uint16_t CChannel::RejectLevel() const {
    auto lock = Lock();
    return path_.RejectLevel();
}

Changed CChannel::SetReject(std::int16_t percent) {
    // Out-of-range percentages change nothing; for example, 10 % gives level 51 and 95 % gives
    // 485, while 96 and -1 keep 485.
    if (percent < 0 || percent > 95) return Changed::No;
    auto lock = Lock();
    return path_.SetReject(percent) ? Changed::Yes : Changed::No;
}

// Stored as given; the shot averages as many of the ring's traces as it holds.
void CChannel::SetAveraging(std::int16_t count) {
    averaging_ = count;
    ApplyAveragingTarget();
}

bool CChannel::IsFrozen() const {
    auto lock = Lock();
    return path_.IsFrozen();
}

bool CChannel::FreezePeak() const {
    auto lock = Lock();
    return path_.FreezePeak();
}

float CChannel::GainChange() const {
    auto lock = Lock();
    return path_.GainChange();
}

bool CChannel::HasHostData() const {
    auto lock = Lock();
    return path_.HasHostData();
}

Changed CChannel::Freeze() {
    auto lock = Lock();
    return path_.Freeze() ? Changed::Yes : Changed::No;
}

Changed CChannel::Unfreeze() {
    {
        auto lock = Lock();
        // A channel that was not frozen reports no change and is not redrawn; otherwise the redraw
        // happens outside the lock.
        if (path_.Unfreeze() == ascan::UnfreezeResult::NotFrozen) return Changed::No;
    }
    RedrawChannel();
    return Changed::Yes;
}

Changed CChannel::SetFreezePeak(bool on) {
    auto lock = Lock();
    return path_.SetFreezePeak(on, displayMode_) ? Changed::Yes : Changed::No;
}

void CChannel::SetGainChange(float db) {
    {
        auto lock = Lock();
        // An unchanged gain asks for no repaint.
        if (!path_.SetGainChange(db, displayMode_, ascan::OfficeMode::Off, ascan::ScreenSize::Large)) return;
    }
    RedrawChannel();
}

std::int32_t CChannel::IconState() const {
    auto lock = Lock();
    // Peak hold is checked first, so a frozen channel with peak hold shows the peak-hold icon.
    if (path_.FreezePeak()) return ascan::CStateIcon::kPeakHold;
    if (path_.IsFrozen()) return ascan::CStateIcon::kFrozen;
    return ascan::CStateIcon::kBlank;
}

std::int16_t CChannel::GetAScanPoints(std::span<std::int16_t> out) const {
    if (displayMode_ == kSpectrum) return 0;
    auto lock = Lock();
    // The count is the window's point count, available before any shot: 400 for the decimated 100
    // mm window.
    return static_cast<std::int16_t>(path_.CopyTrace(displayMode_, timebase_.displayPoints, Size(), out));
}

void CChannel::SetAScanPoints(std::span<const std::int16_t> points, std::int16_t count) {
    if (displayMode_ == kSpectrum) return;
    {
        auto lock = Lock();
        if (IsAcquiring() && !path_.IsFrozen()) return;
        // The count is clamped to 0 through kMaxPoints, then to the span's size. Any running
        // measurement is switched off before the trace is replaced.
        const auto n = static_cast<std::size_t>(std::clamp<int>(count, 0, ascan::SignalPath::kMaxPoints));
        engine_.MeasOff();
        path_.SetHostPoints(points.first(std::min(n, points.size())), displayMode_);
    }
    RedrawChannel();
}

std::uint32_t CChannel::TraceSnapshot(std::span<std::uint16_t> out) const {
    auto lock = Lock();
    const auto trace = path_.Trace();
    // Copies as many samples as both spans hold and returns that count.
    const std::size_t n = std::min(trace.size(), out.size());
    std::copy_n(trace.begin(), n, out.begin());
    return static_cast<std::uint32_t>(n);
}

void CChannel::CalibrateZero() {
    std::int16_t value;
    bool measured = false;
    {
        auto lock = Lock();
        std::int32_t mean = ascan::TraceReader::kZeroLine;
        const auto trace = path_.Trace();
        const std::size_t n = std::min<std::size_t>(trace.size(), 400);
        // The mean of the first 400 samples at most, taken only while a board is present and
        // acquiring. Otherwise the mean stays at the zero line and the correction keeps its value.
        if (BoardPresent() && IsAcquiring() && n > 0) {
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += trace[i];
            mean = ascan::RoundHalfAway(sum / static_cast<double>(n));
            measured = true;
        }
        // The correction moves by the offset of the mean from the zero line: with corVal_ 5 and a
        // mean 3 above the zero line, the new value is 2. It takes effect in memory before it is
        // stored.
        value = static_cast<std::int16_t>(corVal_ + ascan::TraceReader::kZeroLine - mean);
        corVal_ = value;
    }
    // A failed write keeps the correction in effect.
    if (measured) {
        (void)ascan::ZeroCorrection::Store(value, CorValName());
    } else {
        (void)ascan::ZeroCorrection::StoreUnmeasured(value, CorValName());
    }
}

}  // namespace controls::multiascan
