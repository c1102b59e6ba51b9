// The trace buffers of the A-scan and what happens to a trace after it is read:
// TCG, running average, peak hold, freeze, digital gain and host-fed points.
// Not thread-aware: the acquisition holds its lock around every call.
//   std::uint32_t n = reader.Read(mode, path.TraceBuffer());
//   path.FinishShot(mode, n, DacMode{2});
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "controls/ascan/engine/BoardModel.h"
#include "controls/ascan/ids/VistelIds.h"

namespace controls::ascan {

// Normal display, or the finer TOFD display with four times the points.
enum class TraceSize { Normal, Tofd };

enum class ScreenSize { Large, Small };
enum class UnfreezeResult { NotFrozen, Unfrozen, HostDataCleared };
// Where the running average goes: beside the trace (the host reads it apart), or
// over the trace, so that the display, gates and measurements see the average.
enum class AverageTarget { Separate, Trace };
// How many points a host reads back after giving its own: as many as it gave (up to the
// window's limit), or the window's count, its own points first.
enum class HostReadback { HostCount, WindowCount };
// Where a reset of the average leaves the next slot to fill: back at the first, or
// where it stands.
enum class ResetSlot { First, Kept };

class SignalPath {
public:
    static constexpr std::size_t kMaxPoints = 1600;
    static constexpr std::size_t kTcgPoints = 400;
    static constexpr int kMaxAveraging = 8;

    SignalPath();

    // Where the readers write a shot's points.
    std::span<std::uint16_t> TraceBuffer() { return trace_; }
    std::span<const std::uint16_t> Trace() const { return {trace_.data(), pointCount_}; }
    std::span<const std::uint16_t> FullTrace() const { return trace_; }
    std::span<const std::uint16_t> Averaged() const { return averaged_; }
    std::uint32_t PointCount() const { return pointCount_; }
    int TraceDisplayMode() const { return traceMode_; }

    // After a reader produced `points` points in `mode` (0..3): TCG when `tcg` is
    // given, averaging, and peak hold in the rectified modes.
    void FinishShot(int mode, std::uint32_t points, const std::array<float, kTcgPoints>* tcg);
    // A trace that did not come from the readers (the spectrum's signal points).
    void SetShown(int mode, std::uint32_t points);

    void ApplyTcg(int mode, const std::array<float, kTcgPoints>& table);
    void AccumulateAverage();
    void ResetAveraging(int mode, std::uint32_t samples, TraceSize size);
    void SetAverageTarget(AverageTarget target) { averageTarget_ = target; }
    void SetHostReadback(HostReadback rule) { hostReadback_ = rule; }
    void SetResetSlot(ResetSlot rule) { resetSlot_ = rule; }
    void ApplyPeakHold();

    // Reject in percent, 0..100; false when ignored.
    bool SetReject(std::int32_t percent);
    // Stored state is taken as it comes: no range check.
    void LoadReject(std::int16_t percent);
    std::int16_t Reject() const { return reject_; }
    std::uint16_t RejectLevel() const { return rejectLevel_; }

    // 1, 2, 4 or 8; false when ignored (also for the current value).
    bool SetAveraging(std::int32_t count, int mode, std::uint32_t samples, TraceSize size);
    // Any count, held to the ring's 1..8 slots (above 8 the last 8 traces), and the
    // average starts anew even when the count stays: the multichannel control's rule.
    void RestartAveraging(std::int32_t count, int mode, std::uint32_t samples, TraceSize size);
    // Stored state is taken as it comes; the average keeps to the eight slots (above 8
    // the last 8 traces, below 2 none).
    void LoadAveraging(std::int16_t count);
    std::int16_t Averaging() const { return averaging_; }

    bool IsFrozen() const { return frozen_; }
    bool FreezePeak() const { return freezePeak_; }
    bool HasHostData() const { return hostData_; }
    float GainChange() const { return gainChange_; }

    bool Freeze();
    UnfreezeResult Unfreeze();
    // False when ignored (peak hold in RF or spectrum display).
    bool SetFreezePeak(bool on, int displayMode);
    // Digital gain in dB (-6..6) on the frozen or host-fed trace, always from the
    // frozen points; false when ignored (live outside office mode, small screen).
    bool SetGainChange(float db, int displayMode, OfficeMode office, ScreenSize screen);
    // Copies the host's points into the trace, frozen and peak buffers.
    void SetHostPoints(std::span<const std::int16_t> points, int displayMode);
    // Back to the state of a new control window: no points shown, no peak hold, no host
    // data, no digital gain; the frozen flag is kept.
    void Clear();

    // How many points a host reads of a window of `samples` samples: what the readers
    // make of it, so that the answer holds before the first shot too.
    static std::uint32_t WindowPoints(int displayMode, std::uint32_t samples, TraceSize size);
    // The trace as a host reads it: `windowPoints` points, or by the host-readback rule
    // while the host's own points are shown; nothing in the spectrum display. Returns
    // the number copied, at most out.size().
    std::uint32_t CopyTrace(int displayMode, std::uint32_t windowPoints, TraceSize size,
                            std::span<std::int16_t> out) const;
    // The spectrum display's signal as a host reads it: `windowPoints` points from the
    // start, at the zero line until a spectrum shot has read them, or the host's own
    // while shown. Returns the point count; at most out.size() are copied.
    std::uint32_t CopySpectrumSignal(std::uint32_t windowPoints, std::span<std::int16_t> out) const;
    // The running average, or the trace when not averaging.
    std::uint32_t CopyAveraged(int displayMode, std::uint32_t samples, TraceSize size,
                               std::span<std::int16_t> out) const;

private:
    std::vector<std::uint16_t> trace_, peak_, frozenBuf_, averaged_;
    std::array<std::vector<std::uint16_t>, kMaxAveraging> slots_;
    std::uint32_t pointCount_ = 0;
    int traceMode_ = 0;
    bool frozen_ = false;
    bool freezePeak_ = false;
    bool hostData_ = false;
    std::int16_t reject_ = 0;
    std::uint16_t rejectLevel_ = 0;
    std::int16_t averaging_ = 1;
    int slotIndex_ = 0;
    float gainChange_ = 0.0f;
    AverageTarget averageTarget_ = AverageTarget::Separate;
    HostReadback hostReadback_ = HostReadback::HostCount;
    ResetSlot resetSlot_ = ResetSlot::First;
};

}  // namespace controls::ascan
