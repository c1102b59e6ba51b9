/*
 * Drives A-scan acquisition. It keeps the loaded settings, detects the board, picks a timebase
 * from the geometry and writes its rate code and PRF divider to the board. A worker thread fires
 * shots, reads each trace through TraceReader into the signal path and publishes frames. The order
 * is Load, then Initialize, then StartOperation. Geometry, timebase, bins, signal path and hook
 * are guarded by mutex_. The worker holds it for a whole shot, so a setter that takes the lock
 * waits for the shot in progress. Geometry setters only validate and store the geometry; the
 * timebase follows at the next Retime. HighestFFTChanged is raised only with the lock released.
 */
#include "controls/ascan/engine/Acquisition.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/ascan/engine/ShotSequence.h"
#include "controls/ascan/engine/TraceReader.h"
#include "controls/ascan/engine/ZeroCorrection.h"
#include "platform/base/Rounding.h"
#include "platform/clock/Clock.h"
#include "platform/portio/PortIO.h"

namespace controls::ascan {
namespace {

using platform::portio::Inport;
using platform::portio::Outp;

}  // namespace

Acquisition::Acquisition(BoardModel board, RegisterTable regs) : board_(board), regs_(regs) {}

// Joins the worker before the members it uses are destroyed.
Acquisition::~Acquisition() { StopOperation(); }

// This does not retime: the new geometry takes effect at Initialize or Retime.
void Acquisition::Load(const StoredAcquisition& s) {
    std::lock_guard lock(mutex_);
    geometry_ = {s.usVelocity, s.range, s.displayDelay, s.ttMode ? Transmission::Through : Transmission::PulseEcho};
    displayMode_ = s.displayMode;
    prf_ = s.prf;
    smallScreen_ = s.smallScreen;
    dacMode_ = s.dacMode;
    highestFFT_ = s.highestFFTFreq;
    path_.LoadReject(s.reject);
    path_.LoadAveraging(s.averaging);
    office_ = s.officeMode ? OfficeMode::On : OfficeMode::Off;
}

// ProbeBoard runs first because the board presence and office mode it sets decide whether
// TakeTimebase writes to the board. The result is false when the geometry selects no timebase, or
// when a HighestFFTChanged handler reports false.
bool Acquisition::Initialize(RunMode mode) {
    ProbeBoard(mode);
    return TakeTimebase();
}

void Acquisition::ProbeBoard(RunMode mode) {
    runMode_ = mode;
    {
        std::lock_guard lock(mutex_);
        tofd_ = false;
        path_.Clear();
    }
    corVal_ = ZeroCorrection::Load();
    // The board counts as present only outside office mode and when the signature port returns a
    // signature the board model recognises.
    boardPresent_ = office_ == OfficeMode::Off && board_.Recognises(Inport(RegisterTable::kSignature))
                        ? BoardPresence::Present
                        : BoardPresence::Absent;
}

bool Acquisition::TakeTimebase() {
    if (!Retime()) return false;
    std::lock_guard lock(mutex_);
    // The divider goes to the board only in Run mode with a board present.
    if (runMode_ == RunMode::Run && BoardPresent()) WritePrfDivider();
    return true;
}

// --- worker ------------------------------------------------------------------------

void Acquisition::StartOperation() {
    // This does nothing when the worker is already running, when there is no board, or in office
    // mode.
    if (running_ || !BoardPresent() || office_ == OfficeMode::On) return;
    // Resetting clears a Set left by the last StopOperation, which would otherwise end the new
    // worker's first pause at once.
    stopEvent_.Reset();
    running_ = true;
    worker_ = std::jthread([this](std::stop_token stop) { AcquisitionThread(std::move(stop)); });
}

void Acquisition::StopOperation() {
    if (!running_) return;
    worker_.request_stop();  // ends a status poll
    stopEvent_.Set();        // ends the pause between shots
    // join waits for the shot in progress to finish.
    worker_.join();
    worker_ = {};
    running_ = false;
}

// The TOFD display runs this same loop; only the bin counts and limits differ.
void Acquisition::AcquisitionThread(std::stop_token stop) {
    for (;;) {
        auto clock = platform::clock::CurrentClock();
        const std::int64_t t0 = clock->PerformanceCounter();
        std::optional<AScanFrame> frame;
        {
            std::lock_guard lock(mutex_);
            // A frozen trace takes no shots unless freeze-peak is on. The loop still pauses as
            // usual.
            if (!path_.IsFrozen() || path_.FreezePeak()) {
                if (Shot(stop)) frame = MakeFrame();
            }
        }
        const std::int64_t t1 = clock->PerformanceCounter();
        // Publishing happens outside the lock, so frame consumers never block a setter.
        if (frame) frames_.Publish(std::move(*frame));
        // Example: 12,000 ticks at a frequency of 1,000,000 give 12 ms.
        const double elapsedMs = static_cast<double>(t1 - t0) * 1000.0 / static_cast<double>(clock->PerformanceFrequency());
        // A stop found here returns before the pause.
        if (stop.stop_requested()) return;
        // The next shot starts 40 ms after the last one began, or 10 ms after a longer one ended.
        if (stopEvent_.WaitFor(PauseAfterShot(elapsedMs, PauseRounding::Truncate)) == platform::clock::WaitResult::Set)
            return;
    }
}

// Runs under the lock. False when the board did not finish the shot.
bool Acquisition::Shot(const std::stop_token& stop) {
    const ShotSequence sequence(regs_);
    // Any outcome other than Completed means no trace is read and no frame is made.
    if (sequence.Fire(timebase_.endIndex, ShotSequence::FlagForRateCode(rateCode_), stop) != ShotOutcome::Completed) return false;

    const int mode = displayMode_;
    // The field order is samples, end index, correction, reject level, bins.
    const TraceReader reader(regs_, {timebase_.samples, timebase_.endIndex, corVal_, path_.RejectLevel(), bins_});
    if (mode == vistel::Spectrum) {
        // With no hook, the spectrum shows 0 points.
        path_.SetShown(mode, hook_ ? hook_->ReadSpectrum(reader, path_.TraceBuffer()) : 0);
    } else {
        const std::uint32_t points = reader.Read(mode, path_.TraceBuffer());
        // The TCG table is applied only when dacMode_ is 2.
        path_.FinishShot(mode, points, dacMode_ == 2 ? &tcg_ : nullptr);
    }
    return true;
}

AScanFrame Acquisition::MakeFrame() {
    std::lock_guard lock(mutex_);
    const auto trace = path_.Trace();
    // The trace is copied, so the frame stays valid after the signal path changes.
    AScanFrame frame{{trace.begin(), trace.end()}, path_.TraceDisplayMode(), Size(), 0, nullptr};
    if (hook_) frame.picture = hook_->TraceReady(trace, path_.TraceDisplayMode());
    return frame;
}

// Republishes the current trace without taking a shot.
void Acquisition::Redraw() { frames_.Publish(MakeFrame()); }

// The hook is not owned; the caller keeps it alive while it is set.
void Acquisition::SetShotHook(ShotHook* hook) {
    std::lock_guard lock(mutex_);
    hook_ = hook;
}

// --- timebase --------------------------------------------------------------------------

std::uint32_t Acquisition::BinCount() const {
    // Example: RF uses 200 bins, or 800 in TOFD; the spectrum always uses 150; other modes use
    // 400, or 1600 in TOFD.
    const bool fine = tofd_;
    switch (displayMode_) {
        case vistel::RF: return fine ? 800 : 200;
        case vistel::Spectrum: return 150;
        default: return fine ? 1600 : 400;
    }
}

// The caller holds mutex_. If no timebase fits, everything is left untouched and false is
// returned. Otherwise the result is true only when the highest FFT frequency changed. The bins are
// partitioned last, over the new sample count.
bool Acquisition::RetimeLocked() {
    const auto tb = Timebase::Select(geometry_);
    if (!tb) return false;  // a stored geometry without a window keeps the last timebase
    timebase_ = *tb;
    rateCode_ = board_.RateCode(tb->rate);
    board_.WriteRateCode(rateCode_, regs_, boardPresent_, office_);
    path_.ResetAveraging(displayMode_, timebase_.samples, Size());
    const bool changed = tb->highestFFTFreq != highestFFT_;
    if (changed) highestFFT_ = tb->highestFFTFreq;
    bins_ = Timebase::PartitionBins(timebase_.samples, BinCount());
    return changed;
}

// The event is raised after the lock is released so that its handlers may stop
// or restart acquisition.
bool Acquisition::Retime() {
    bool changed;
    {
        std::lock_guard lock(mutex_);
        changed = RetimeLocked();
    }
    // The result is true when nothing changed; otherwise it is whatever the event reports.
    return !changed || RaiseHighestFFTChanged();
}

// Outside Run mode, or without a board, this returns true without retiming.
bool Acquisition::RetimeForDelay() { return !(runMode_ == RunMode::Run && BoardPresent()) || Retime(); }

// A handler may end the owner, and this object with it: nothing of it is touched then.
bool Acquisition::RaiseHighestFFTChanged() {
    bool held = true;
    return HighestFFTChanged.Emit(held) && held;
}

// Validation runs before the lock is taken. A geometry with no timebase is Ignored and leaves
// geometry_ as it was.
SetResult Acquisition::SetGeometry(const TimebaseGeometry& next) {
    if (!Timebase::Select(next)) return SetResult::Ignored;
    std::lock_guard lock(mutex_);
    geometry_ = next;
    return SetResult::Applied;
}

SetResult Acquisition::SetUSVelocity(float mps) {
    // Each geometry setter copies the current geometry and changes one field, then validates the
    // whole result.
    TimebaseGeometry next = geometry_;
    next.usVelocity = mps;
    return SetGeometry(next);
}

SetResult Acquisition::SetRange(float mm) {
    TimebaseGeometry next = geometry_;
    next.range = mm;
    return SetGeometry(next);
}

SetResult Acquisition::SetDisplayDelay(float us) {
    TimebaseGeometry next = geometry_;
    next.displayDelay = us;
    return SetGeometry(next);
}

SetResult Acquisition::SetTTMode(bool on) {
    TimebaseGeometry next = geometry_;
    next.transmission = on ? Transmission::Through : Transmission::PulseEcho;
    return SetGeometry(next);
}

Acquisition::ModeChange Acquisition::SetDisplayMode(std::int16_t mode) {
    // Modes above Spectrum, negative modes, and Spectrum on a small screen return the default
    // ModeChange. The event is not raised here; changed is passed back to the caller.
    if (mode < 0 || mode > vistel::Spectrum || (mode == vistel::Spectrum && smallScreen_)) return {};
    std::lock_guard lock(mutex_);
    displayMode_ = mode;
    const bool changed = runMode_ == RunMode::Run && BoardPresent() && RetimeLocked();
    return {SetResult::Applied, changed};
}

SetResult Acquisition::SetSmallScreen(bool on) {
    // Setting the value it already has, or any change while in Spectrum mode, is Ignored.
    if (on == smallScreen_ || displayMode_ == vistel::Spectrum) return SetResult::Ignored;
    smallScreen_ = on;
    return SetResult::Applied;
}

SetResult Acquisition::SetOfficeMode(bool on) {
    // Office mode can change only outside Run mode.
    if (runMode_ == RunMode::Run) return SetResult::Ignored;
    office_ = on ? OfficeMode::On : OfficeMode::Off;
    return SetResult::Applied;
}

// Stops the worker before the sizes change, so no shot sees a half-changed partition.
bool Acquisition::SetTOFDMode(bool on) {
    const bool wasRunning = running_;
    StopOperation();
    bool changed;
    {
        std::lock_guard lock(mutex_);
        tofd_ = on;
        changed = RetimeLocked();
    }
    if (wasRunning) StartOperation();
    // After the restart: a host that stops acquisition in its handler stops the new worker.
    return !changed || RaiseHighestFFTChanged();
}

// The divider goes to the board under the lock, as the rate code does, so that it
// never lands in the middle of a shot.
SetResult Acquisition::SetPRF(std::int16_t hz) {
    if (hz <= 0) return SetResult::Ignored;  // the divider divides by it
    std::lock_guard lock(mutex_);
    prf_ = hz;
    if (runMode_ == RunMode::Run && BoardPresent()) WritePrfDivider();
    return SetResult::Applied;
}

void Acquisition::WritePrfDivider() const {
    if (prf_ <= 0) return;
    // Low byte first, then high byte.
    const std::uint16_t d = Timebase::PrfDivider(prf_);
    Outp(RegisterTable::kPrfLow, d & 0xFF);
    Outp(RegisterTable::kPrfHigh, d >> 8);
}

// --- signal path ----------------------------------------------------------------------------

SetResult Acquisition::SetReject(std::int16_t percent) {
    std::lock_guard lock(mutex_);
    return path_.SetReject(percent) ? SetResult::Applied : SetResult::Ignored;
}

SetResult Acquisition::SetAveraging(std::int32_t count) {
    std::lock_guard lock(mutex_);
    // Averaging depends on the mode and the window, so the path gets both.
    return path_.SetAveraging(count, displayMode_, timebase_.samples, Size()) ? SetResult::Applied
                                                                              : SetResult::Ignored;
}

SetResult Acquisition::SetGainChange(float db) {
    {
        std::lock_guard lock(mutex_);
        const ScreenSize screen = smallScreen_ ? ScreenSize::Small : ScreenSize::Large;
        // The gain is checked under the lock. Redraw locks again, so it runs afterwards and only
        // when the change was applied.
        if (!path_.SetGainChange(db, displayMode_, office_, screen)) return SetResult::Ignored;
    }
    Redraw();
    return SetResult::Applied;
}

SetResult Acquisition::Freeze() {
    std::lock_guard lock(mutex_);
    return path_.Freeze() ? SetResult::Applied : SetResult::Ignored;
}

UnfreezeResult Acquisition::Unfreeze() {
    UnfreezeResult result;
    {
        std::lock_guard lock(mutex_);
        result = path_.Unfreeze();
        // The hook is told, under the lock, only when host data was cleared.
        if (result == UnfreezeResult::HostDataCleared && hook_) hook_->HostDataCleared();
    }
    return result;
}

SetResult Acquisition::SetFreezePeak(bool on) {
    std::lock_guard lock(mutex_);
    return path_.SetFreezePeak(on, displayMode_) ? SetResult::Applied : SetResult::Ignored;
}

SetResult Acquisition::SetAScanPoints(std::span<const std::int16_t> points, std::int32_t count) {
    // A negative count is Ignored. So is a count above kMaxPoints or above the span size: 500 with
    // only 400 points is Ignored.
    if (count < 0 || count > static_cast<std::int32_t>(SignalPath::kMaxPoints) ||
        static_cast<std::size_t>(count) > points.size())
        return SetResult::Ignored;
    if (displayMode_ == vistel::Spectrum) return SetResult::Ignored;
    {
        std::lock_guard lock(mutex_);
        // Refused while a live, unfrozen trace is being acquired. Stopping, freezing or office
        // mode allows it.
        if (running_ && !path_.IsFrozen() && office_ == OfficeMode::Off) return SetResult::Ignored;
        path_.SetHostPoints(points.first(static_cast<std::size_t>(count)), displayMode_);
        if (hook_) hook_->TraceReplaced();
    }
    Redraw();
    return SetResult::Applied;
}

SetResult Acquisition::SetSpectrumPoints(std::span<const std::int16_t> points) {
    // The whole span is used, and only in Spectrum mode. Unlike SetAScanPoints, office mode does
    // not lift the running check.
    if (points.size() > SignalPath::kMaxPoints || displayMode_ != vistel::Spectrum) return SetResult::Ignored;
    std::lock_guard lock(mutex_);
    if (running_ && !path_.IsFrozen()) return SetResult::Ignored;
    path_.SetHostPoints(points, vistel::Spectrum);
    return SetResult::Applied;
}

std::int16_t Acquisition::GetAScanPoints(std::span<std::int16_t> out) const {
    std::lock_guard lock(mutex_);
    const int mode = displayMode_;
    const std::uint32_t window = SignalPath::WindowPoints(mode, timebase_.samples, Size());
    // The point count is narrowed to int16.
    return static_cast<std::int16_t>(path_.CopyTrace(mode, window, Size(), out));
}

std::int16_t Acquisition::GetSpectrumSignal(std::span<std::int16_t> out) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int16_t>(path_.CopySpectrumSignal(TraceReader::SpectrumPoints(timebase_.samples), out));
}

std::int16_t Acquisition::GetAveragedAScan(std::span<std::int16_t> out) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int16_t>(path_.CopyAveraged(displayMode_, timebase_.samples, Size(), out));
}

std::int16_t Acquisition::Reject() const {
    std::lock_guard lock(mutex_);
    return path_.Reject();
}

std::int16_t Acquisition::Averaging() const {
    std::lock_guard lock(mutex_);
    return path_.Averaging();
}

float Acquisition::GainChange() const {
    std::lock_guard lock(mutex_);
    return path_.GainChange();
}

bool Acquisition::IsFrozen() const {
    std::lock_guard lock(mutex_);
    return path_.IsFrozen();
}

bool Acquisition::FreezePeak() const {
    std::lock_guard lock(mutex_);
    return path_.FreezePeak();
}

bool Acquisition::HasHostData() const {
    std::lock_guard lock(mutex_);
    return path_.HasHostData();
}

void Acquisition::SetTcgTable(const TcgTable& table) {
    std::lock_guard lock(mutex_);
    tcg_ = table;
}

// --- zero correction -------------------------------------------------------------------------

// Shifts the zero so that the displayed trace averages to the RF zero line. With
// no live trace, or none displayed yet, the correction stays as it is.
bool Acquisition::CalibrateZero() {
    std::int16_t value;
    bool measured = false;
    {
        std::lock_guard lock(mutex_);
        // If nothing is measured, the mean stays on the zero line and corVal_ keeps its value.
        std::int32_t mean = TraceReader::kZeroLine;
        const auto trace = path_.Trace();
        // Only the first 400 points at most are averaged.
        const std::size_t n = std::min<std::size_t>(trace.size(), 400);
        if (BoardPresent() && running_ && n > 0) {
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += trace[i];
            mean = platform::RoundHalfAway(sum / static_cast<double>(n));
            measured = true;
        }
        // Example: corVal_ 0 and a mean of 531 give 0 + 511 - 531 = -20, which moves later samples
        // down by 20.
        value = static_cast<std::int16_t>(corVal_ + TraceReader::kZeroLine - mean);
        corVal_ = value;
    }
    // An unmeasured value goes through StoreUnmeasured, not Store.
    return measured ? ZeroCorrection::Store(value) : ZeroCorrection::StoreUnmeasured(value);
}

}  // namespace controls::ascan
