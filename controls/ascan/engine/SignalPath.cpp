/*
 * Post-processes A-scan traces after a reader has filled the trace buffer. FinishShot records the
 * point count, then optionally scales the points by a TCG table, folds them into the running
 * average, and applies peak hold. Freeze copies the trace into frozenBuf_, and each digital-gain
 * call recomputes the shown trace from that copy. Host-fed points are written into the trace,
 * frozen and peak buffers alike. The Copy functions answer host read-outs, bounded by the window's
 * point count and the caller's span. averaging_ and slotIndex_ are shared by the count setters,
 * ResetAveraging and AccumulateAverage.
 */
#include "controls/ascan/engine/SignalPath.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Rounding.h"

namespace controls::ascan {
namespace {

using platform::RoundHalfAway;

// RF points are centred on 511: it is the RF blank after an averaging reset and the spectrum
// signal before a spectrum shot. Digital gain leaves points at 1023 unscaled and pins results
// above 1022 to it.
constexpr std::uint16_t kZeroLine = 511;
constexpr std::uint16_t kSaturated = 1023;

// Limits of the host read-outs and the averaging reset: rectified points, RF bins.
std::uint32_t PointLimit(TraceSize size) { return size == TraceSize::Tofd ? 1600 : 400; }
// An RF window of up to 200 (TOFD: 800) samples is read as it is; a larger one is read as the full
// point limit. For example, RF Normal with 300 samples reads 400.
std::uint32_t RFBinLimit(TraceSize size) { return size == TraceSize::Tofd ? 800 : 200; }

// Negative TCG results become 0, and anything above 0xFFFF becomes 0xFFFF.
std::uint16_t Clamp16(std::int64_t v) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 0xFFFF)); }

// Copies the smallest of the asked count, the source size and the caller's span, and returns that
// number. For example, 400 asked into a 10-slot span copies 10.
std::uint32_t CopyOut(std::span<const std::uint16_t> from, std::uint32_t count, std::span<std::int16_t> out) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>({count, from.size(), out.size()}));
    for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(from[i]);
    return n;
}

}  // namespace

// Every buffer, and each of the eight slots, holds the full 1600 points, so any count up to
// kMaxPoints can be indexed without resizing.
SignalPath::SignalPath()
    : trace_(kMaxPoints, 0), peak_(kMaxPoints, 0), frozenBuf_(kMaxPoints, 0), averaged_(kMaxPoints, 0) {
    for (auto& slot : slots_) slot.assign(kMaxPoints, 0);
}

void SignalPath::Clear() {
    // The whole buffer is zeroed, not only the shown points. peak_ and averaged_ keep their
    // contents.
    std::fill(trace_.begin(), trace_.end(), 0);
    pointCount_ = 0;
    // A frozen trace stays frozen: only Unfreeze makes it live again.
    freezePeak_ = hostData_ = false;
    gainChange_ = 0.0f;
}

void SignalPath::SetShown(int mode, std::uint32_t points) {
    // Counts above 1600 are held to the buffer size.
    pointCount_ = std::min<std::uint32_t>(points, kMaxPoints);
    traceMode_ = mode;
}

void SignalPath::FinishShot(int mode, std::uint32_t points, const std::array<float, kTcgPoints>* tcg) {
    // The count is recorded even for a mode outside 0..RF, which then gets no processing. The
    // order matters: TCG comes before averaging, so the average sees scaled points. Peak hold
    // comes last, so with AverageTarget::Trace it holds the averaged trace. RF gets no peak hold.
    SetShown(mode, points);
    if (mode < 0 || mode > vistel::RF) return;
    if (tcg) ApplyTcg(mode, *tcg);
    AccumulateAverage();
    if (freezePeak_ && mode != vistel::RF) ApplyPeakHold();
}

// A 400-point trace maps point to column; the 1600 binned TOFD points take four
// per column; any other count spreads over the 400 columns.
void SignalPath::ApplyTcg(int mode, const std::array<float, kTcgPoints>& table) {
    // The column index comes from the point count. For example, with 100 points, i = 99 gives
    // 99*399/99 = 399, the last column. With n == 1 the spread formula would divide by zero. With
    // zero points the loop does nothing.
    const std::uint32_t n = pointCount_;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::size_t index;
        if (n == kTcgPoints) {
            index = i;
        } else if (n == kMaxPoints) {
            index = i / 4;
        } else if (n == 1) {
            index = 0;  // a single point has no spread; it sits in the first column
        } else {
            index = static_cast<std::size_t>(RoundHalfAway(static_cast<double>(i) * 399.0 / (n - 1)));
        }
        const double factor = table[std::min(index, kTcgPoints - 1)];
        const std::int32_t p = trace_[i];
        std::int64_t out = p;
        // RF scales only points outside the band 491..531, keeping their distance from 511. With
        // factor 1.5, 711 becomes 511 + 300 = 811, 311 becomes 211, and 100 becomes 511 - 617,
        // which clamps to 0.
        if (mode == vistel::RF) {
            if (p > 531) out = static_cast<std::int64_t>(RoundHalfAway((p - 511) * factor)) + 511;
            else if (p < 491) out = 511 - static_cast<std::int64_t>(RoundHalfAway((511 - p) * factor));
        } else if (p > 40) {
            out = RoundHalfAway(p * factor);
        }
        trace_[i] = Clamp16(out);  // above 1023 stays: it lies off the screen
    }
}

// A stored count takes as many slots as there are at most: above eight the ring holds
// the last eight traces. Below 2 nothing is averaged (0 would divide by zero).
void SignalPath::AccumulateAverage() {
    // averaging_ can be 0 or negative after LoadAveraging; such values, like 1, average nothing.
    if (averaging_ <= 1) return;
    // A count of 16 uses all eight slots, so the ring keeps the last eight traces.
    const int slots = std::min<int>(averaging_, kMaxAveraging);
    const std::uint32_t n = pointCount_;
    // The current trace overwrites the oldest slot, and the index wraps over the slots in use.
    std::copy_n(trace_.begin(), n, slots_[slotIndex_].begin());
    slotIndex_ = (slotIndex_ + 1) % slots;
    // sum / count rounded halves away from zero; the sum is never negative, so in integers
    // that is floor((2 sum + count) / (2 count)), the same value without a double per point.
    const std::uint32_t count = static_cast<std::uint32_t>(slots);
    // The divisor is always the slot count, also before every slot has been filled since a reset,
    // so the average ramps up through the blanks. With 4 slots and shots of 100: (200 + 4) / 8 =
    // 25, then 50, 75, 100.
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t sum = 0;
        for (std::uint32_t s = 0; s < count; ++s) sum += slots_[s][i];
        averaged_[i] = static_cast<std::uint16_t>((2 * sum + count) / (2 * count));
    }
    // With Separate the trace stays the raw shot and the average is read only through
    // CopyAveraged.
    if (averageTarget_ == AverageTarget::Trace) std::copy_n(averaged_.begin(), n, trace_.begin());
}

void SignalPath::ResetAveraging(int mode, std::uint32_t samples, TraceSize size) {
    // Nothing is blanked while not averaging, so the slots keep whatever they held.
    if (averaging_ <= 1) return;
    const std::uint16_t blank = mode == vistel::RF ? kZeroLine : 0;
    const std::uint32_t all = PointLimit(size);
    // The slots are blanked for the samples the window reads as they are, or for the full point
    // limit. averaged_ always gets the full limit, so an average read before any shot gives the
    // blank.
    const std::uint32_t slotPoints = samples <= RFBinLimit(size) ? samples : all;
    for (auto& slot : slots_) std::fill_n(slot.begin(), slotPoints, blank);
    std::fill_n(averaged_.begin(), all, blank);
    // With ResetSlot::Kept the next trace goes into the slot the index already points at.
    if (resetSlot_ == ResetSlot::First) slotIndex_ = 0;
}

void SignalPath::ApplyPeakHold() {
    // Each point becomes the larger of itself and the held peak, and the peak takes that value.
    // For example, shots of 100, 80 and 120 show 100, 100 and 120.
    for (std::uint32_t i = 0; i < pointCount_; ++i) {
        trace_[i] = std::max(trace_[i], peak_[i]);
        peak_[i] = trace_[i];
    }
}

bool SignalPath::SetReject(std::int32_t percent) {
    // An out-of-range value, or the value already set, changes nothing and returns false.
    if (percent < 0 || percent > 100 || percent == reject_) return false;
    LoadReject(static_cast<std::int16_t>(percent));
    return true;
}

void SignalPath::LoadReject(std::int16_t percent) {
    reject_ = percent;
    // The level is the percentage of 511, rounded: 10 % gives 51.1, so 51; 100 % gives 511.
    rejectLevel_ = static_cast<std::uint16_t>(RoundHalfAway(percent * 511 * 0.01));
}

bool SignalPath::SetAveraging(std::int32_t count, int mode, std::uint32_t samples, TraceSize size) {
    if (count != 1 && count != 2 && count != 4 && count != 8) return false;
    // Repeating the current count leaves the running average untouched.
    if (count == averaging_) return false;
    averaging_ = static_cast<std::int16_t>(count);
    ResetAveraging(mode, samples, size);
    return true;
}

void SignalPath::RestartAveraging(std::int32_t count, int mode, std::uint32_t samples, TraceSize size) {
    // Any count is held to 1..8, and the average is reset even when the count is unchanged. A
    // count of 1 resets nothing.
    averaging_ = static_cast<std::int16_t>(std::clamp(count, 1, kMaxAveraging));
    ResetAveraging(mode, samples, size);
}

void SignalPath::LoadAveraging(std::int16_t count) {
    // The raw stored value is kept. AccumulateAverage holds the slots it uses to 1..8 and averages
    // nothing below 2. The slot contents are not blanked here.
    averaging_ = count;
    slotIndex_ = 0;
}

bool SignalPath::Freeze() {
    if (frozen_) return false;
    // A new freeze starts from 0 dB. The whole trace is copied so that later gain changes are
    // always computed from these points.
    gainChange_ = 0.0f;
    frozen_ = true;
    frozenBuf_ = trace_;
    return true;
}

UnfreezeResult SignalPath::Unfreeze() {
    if (!frozen_) return UnfreezeResult::NotFrozen;
    frozen_ = false;
    // Unfreezing always ends peak hold. Host-fed points are dropped, and the trace is zeroed over
    // all 1600 points.
    freezePeak_ = false;
    if (!hostData_) return UnfreezeResult::Unfrozen;
    hostData_ = false;
    std::fill(trace_.begin(), trace_.end(), 0);
    return UnfreezeResult::HostDataCleared;
}

bool SignalPath::SetFreezePeak(bool on, int displayMode) {
    // Switching off is always accepted. Every accepted call zeroes the peak buffer, so a newly
    // enabled hold starts a fresh maximum.
    if (on && (displayMode == vistel::RF || displayMode == vistel::Spectrum)) return false;
    std::fill(peak_.begin(), peak_.end(), 0);
    freezePeak_ = on;
    return true;
}

bool SignalPath::SetGainChange(float db, int displayMode, OfficeMode office, ScreenSize screen) {
    if (!frozen_ && office == OfficeMode::Off) return false;
    if (screen == ScreenSize::Small) return false;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused.
    if (!(db >= -6.0f && db <= 6.0f)) return false;
    gainChange_ = db;
    // The factor is 10^(dB/20): 6 dB gives about 1.995, so 300 becomes 598.6 and shows as 599.
    // Because the source is frozenBuf_, 3 dB followed by 6 dB shows 6 dB, not 9.
    const double g = std::pow(10.0, static_cast<double>(db * 0.05f));
    // RF and spectrum scale the distance from 511 and leave 0 and 1023 alone: 311 at 6 dB gives
    // 511 - 399 = 112. Rectified displays leave only 1023 alone.
    const bool zeroLine = displayMode == vistel::RF || displayMode == vistel::Spectrum;
    for (std::uint32_t i = 0; i < pointCount_; ++i) {
        const std::int32_t f = frozenBuf_[i];
        std::int32_t v = f;
        if (zeroLine && f > 0 && f < kSaturated) v = RoundHalfAway((f - 511) * g + 511);
        else if (!zeroLine && f < kSaturated) v = RoundHalfAway(f * g);
        // For example, 600 at 6 dB gives 1197, which shows as 1023. A negative result shows as 0.
        trace_[i] = v < 0 ? 0 : v > 1022 ? kSaturated : static_cast<std::uint16_t>(v);
    }
    return true;
}

void SignalPath::SetHostPoints(std::span<const std::int16_t> points, int displayMode) {
    // At most 1600 points are taken. Filling frozenBuf_ too lets digital gain work on host points
    // in office mode without a freeze.
    const std::size_t n = std::min(points.size(), kMaxPoints);
    traceMode_ = displayMode;
    pointCount_ = static_cast<std::uint32_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint16_t>(points[i]);
        trace_[i] = frozenBuf_[i] = peak_[i] = v;
    }
    hostData_ = true;
}

std::uint32_t SignalPath::WindowPoints(int displayMode, std::uint32_t samples, TraceSize size) {
    const std::uint32_t limit = displayMode == vistel::RF ? RFBinLimit(size) : PointLimit(size);
    // Mode 0 with 2457 samples reads 400. RF with 300 samples exceeds 200 and also reads 400. Mode
    // 2 with 98 samples reads 98.
    return samples > limit ? PointLimit(size) : samples;
}

std::uint32_t SignalPath::CopyTrace(int displayMode, std::uint32_t windowPoints, TraceSize size,
                                    std::span<std::int16_t> out) const {
    // Modes outside 0..RF, which include the spectrum display (mode 4) and negative modes, read
    // nothing.
    if (displayMode < 0 || displayMode > vistel::RF) return 0;
    const bool hostCount = hostData_ && hostReadback_ == HostReadback::HostCount;
    // Under HostCount, a host that gave 20 points reads back 20 even when the window holds 400.
    const std::uint32_t count = hostCount ? std::min(pointCount_, PointLimit(size)) : windowPoints;
    return CopyOut(trace_, count, out);
}

std::uint32_t SignalPath::CopySpectrumSignal(std::uint32_t windowPoints, std::span<std::int16_t> out) const {
    if (traceMode_ != vistel::Spectrum) {
        // Returns windowPoints even when the caller's span is shorter than that.
        std::fill_n(out.begin(), std::min<std::size_t>(windowPoints, out.size()), static_cast<std::int16_t>(kZeroLine));
        return windowPoints;
    }
    // The count is returned whether or not the span could hold all of it.
    const std::uint32_t count = hostData_ ? pointCount_ : windowPoints;
    CopyOut(trace_, count, out);
    return count;
}

std::uint32_t SignalPath::CopyAveraged(int displayMode, std::uint32_t samples, TraceSize size,
                                       std::span<std::int16_t> out) const {
    // Averaging below 2 falls back to the plain trace read-out. Otherwise the averaged buffer is
    // read for the window's point count.
    if (displayMode == vistel::Spectrum) return 0;
    if (averaging_ <= 1) return CopyTrace(displayMode, WindowPoints(displayMode, samples, size), size, out);
    return CopyOut(averaged_, WindowPoints(displayMode, samples, size), out);
}

}  // namespace controls::ascan
