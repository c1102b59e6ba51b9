// The A-scan control's acquisition: board detection, timebase, PRF, the worker
// thread that shoots every 40 ms, the signal path of each shot and the members
// that act on the trace. The control shell forwards its properties here.
//   Acquisition acq(BoardModel(BoardKind::Vistel));
//   acq.Load(stored);  acq.Initialize(RunMode::Run);  acq.StartOperation();
//   acq.Frames().SetReadyHandler(postRepaint);  ...  acq.StopOperation();
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "controls/ascan/engine/BoardModel.h"
#include "controls/ascan/engine/FrameSlot.h"
#include "controls/ascan/engine/RegisterTable.h"
#include "controls/ascan/engine/ShotHook.h"
#include "controls/ascan/engine/SignalPath.h"
#include "controls/ascan/engine/Timebase.h"
#include "platform/base/Signal.h"
#include "platform/clock/ManualEvent.h"

namespace controls::ascan {

enum class SetResult { Ignored, Applied };
enum class RunMode { Design, Run };

// What the container's property exchange loads straight into the control: no
// setter runs and nothing is checked, except what would make the worker unsafe.
struct StoredAcquisition {
    float usVelocity = 3255.0f;
    float range = 100.0f;
    float displayDelay = 0.0f;
    bool ttMode = false;
    std::int16_t displayMode = 0;
    std::int16_t prf = 500;
    bool smallScreen = false;
    std::int32_t dacMode = 0;
    float highestFFTFreq = 10.0f;
    std::int16_t reject = 0;
    std::int16_t averaging = 1;
    bool officeMode = false;
};

class Acquisition {
public:
    using TcgTable = std::array<float, SignalPath::kTcgPoints>;
    // The table before any curve: TCG leaves the trace as it is.
    static TcgTable UnityTcg() {
        TcgTable table;
        table.fill(1.0f);
        return table;
    }

    explicit Acquisition(BoardModel board = BoardModel(), RegisterTable regs = RegisterTable::Default());
    ~Acquisition();  // stops the worker
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    // --- life cycle ---------------------------------------------------------
    void Load(const StoredAcquisition& stored);
    // Window creation: zero correction from the registry, board probe, timebase
    // and bins, and at run time the PRF divider.
    // False, as every step that may raise HighestFFTChanged, when a handler answered
    // that the owner let go: the caller then touches nothing more.
    [[nodiscard]] bool Initialize(RunMode mode);
    // The same in two steps, for a window that makes its canvases between them: the
    // timebase raises HighestFFTChanged, whose handler may draw or snapshot the screen.
    void ProbeBoard(RunMode mode);
    [[nodiscard]] bool TakeTimebase();
    void SetRunMode(RunMode mode) { runMode_ = mode; }
    bool BoardPresent() const { return boardPresent_ == BoardPresence::Present; }
    // Which board this build drives (the drawing's level lines differ by board).
    const BoardModel& Board() const { return board_; }

    void StartOperation();
    // Ends the worker within a shot's status timeout; the last trace stays. Never
    // call it while holding Lock(): the worker may be waiting for that lock.
    void StopOperation();
    bool IsRunning() const { return running_.load(); }

    // --- geometry and timebase (Ignored: not finite, not above 0, or a window the
    //     board cannot sample) -------------------------------------------------
    // These store the geometry only: the control rebuilds what depends on it in its
    // own order and then calls Retime.
    [[nodiscard]] SetResult SetUSVelocity(float mps);
    [[nodiscard]] SetResult SetRange(float mm);
    [[nodiscard]] SetResult SetDisplayDelay(float us);
    [[nodiscard]] SetResult SetTTMode(bool on);
    // Selects the timebase and bins of the stored geometry; HighestFFTChanged follows
    // after the lock is released, when the highest frequency changed.
    [[nodiscard]] bool Retime();
    // The delay moves the window on the board only at run time with a board present.
    [[nodiscard]] bool RetimeForDelay();
    // Stores the mode and, at run time with a board, retimes with it under one lock. It
    // raises nothing: the control raises HighestFFTChanged once its screen shows the mode.
    struct ModeChange {
        SetResult result = SetResult::Ignored;
        bool highestFFTChanged = false;
    };
    [[nodiscard]] ModeChange SetDisplayMode(std::int16_t mode);
    [[nodiscard]] SetResult SetSmallScreen(bool on);
    [[nodiscard]] SetResult SetOfficeMode(bool on);  // design time only
    // Restarts a running worker, so the finer bins apply from the next shot.
    [[nodiscard]] bool SetTOFDMode(bool on);
    [[nodiscard]] SetResult SetPRF(std::int16_t hz);
    float USVelocity() const { return geometry_.usVelocity; }
    float Range() const { return geometry_.range; }
    float DisplayDelay() const { return geometry_.displayDelay; }
    bool TTMode() const { return geometry_.transmission == Transmission::Through; }
    std::int16_t DisplayMode() const { return displayMode_.load(); }
    bool SmallScreen() const { return smallScreen_; }
    bool InOfficeMode() const { return office_ == OfficeMode::On; }
    bool TOFDMode() const { return tofd_.load(); }
    std::int16_t PRF() const { return prf_; }
    float HighestFFTFreq() const { return highestFFT_.load(); }

    // Raised on this thread when the timebase changes the highest FFT frequency. A handler
    // sets the flag false when its owner was let go inside it: the raiser stops there.
    platform::Signal<bool&> HighestFFTChanged;

    // --- signal path ----------------------------------------------------------
    [[nodiscard]] SetResult SetReject(std::int16_t percent);
    [[nodiscard]] SetResult SetAveraging(std::int32_t count);
    [[nodiscard]] SetResult SetGainChange(float db);
    [[nodiscard]] SetResult Freeze();
    // Draws nothing: the caller first settles what went with dropped host data, then
    // draws the trace (Redraw) when no worker runs.
    UnfreezeResult Unfreeze();
    [[nodiscard]] SetResult SetFreezePeak(bool on);
    // The host supplies a trace of `count` points (0..1600) from `points`.
    [[nodiscard]] SetResult SetAScanPoints(std::span<const std::int16_t> points, std::int32_t count);
    // The spectrum display's signal points from the host, shown with its spectrum;
    // ignored outside the spectrum display and while live, and above 1600 points.
    [[nodiscard]] SetResult SetSpectrumPoints(std::span<const std::int16_t> points);
    // Copy at most out.size() points; return the number copied.
    std::int16_t GetAScanPoints(std::span<std::int16_t> out) const;
    std::int16_t GetAveragedAScan(std::span<std::int16_t> out) const;
    // The spectrum display's signal points, the window's count from the start; the count.
    std::int16_t GetSpectrumSignal(std::span<std::int16_t> out) const;
    std::int16_t Reject() const;
    std::int16_t Averaging() const;
    float GainChange() const;
    bool IsFrozen() const;
    bool FreezePeak() const;
    // The trace came from the host (SetAScanPoints) and was not cleared since.
    bool HasHostData() const;

    // --- zero correction and curves ------------------------------------------------
    // False when the new correction could not be stored; it is in effect all the same.
    [[nodiscard]] bool CalibrateZero();
    std::int16_t CorVal() const { return corVal_.load(); }
    void SetDACMode(std::int32_t mode) { dacMode_ = mode; }
    std::int32_t DACMode() const { return dacMode_.load(); }
    void SetTcgTable(const TcgTable& table);

    // --- what the shell draws and evaluates (hold Lock() while reading) ---------------
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }
    std::span<const std::uint16_t> Trace() const { return path_.Trace(); }
    int TraceDisplayMode() const { return path_.TraceDisplayMode(); }
    std::uint32_t SampleCount() const { return timebase_.samples; }
    std::int32_t EndIndex() const { return timebase_.endIndex; }
    std::uint8_t RateCode() const { return rateCode_; }
    std::span<const std::uint32_t> Bins() const { return bins_; }

    // Set while stopped; called under the lock, on the worker after each shot and
    // on the calling thread by Redraw.
    void SetShotHook(ShotHook* hook);
    FrameSlot& Frames() { return frames_; }
    // Draws the current trace through the hook and hands it to the window: for a
    // still trace whose picture changed. A live trace is drawn by the next shot.
    void Redraw();

private:
    TraceSize Size() const { return tofd_ ? TraceSize::Tofd : TraceSize::Normal; }
    std::uint32_t BinCount() const;
    [[nodiscard]] SetResult SetGeometry(const TimebaseGeometry& next);
    [[nodiscard]] bool RetimeLocked();  // true when HighestFFTFreq changed
    [[nodiscard]] bool RaiseHighestFFTChanged();  // false when the owner was let go
    void WritePrfDivider() const;
    AScanFrame MakeFrame();

    void AcquisitionThread(std::stop_token stop);
    [[nodiscard]] bool Shot(const std::stop_token& stop);

    const BoardModel board_;
    const RegisterTable regs_;

    // Written on the user-interface thread under mutex_: read there freely, elsewhere under mutex_.
    TimebaseGeometry geometry_;

    // Settings a shot hook may also read on the worker.
    std::atomic<RunMode> runMode_{RunMode::Design};
    std::atomic<BoardPresence> boardPresent_{BoardPresence::Absent};
    std::atomic<OfficeMode> office_{OfficeMode::Off};
    std::atomic<bool> smallScreen_{false};
    std::atomic<std::int16_t> prf_{500};

    // Read by the worker; written under mutex_.
    std::atomic<std::int16_t> displayMode_{0};
    std::atomic<bool> tofd_{false};
    std::atomic<std::int32_t> dacMode_{0};
    std::atomic<std::int16_t> corVal_{0};
    std::atomic<float> highestFFT_{10.0f};
    std::atomic<bool> running_{false};

    mutable std::recursive_mutex mutex_;  // the acquisition lock: one shot, drawing included
    Timebase timebase_;                   // guarded by mutex_
    std::uint8_t rateCode_ = 0;           // guarded by mutex_
    std::vector<std::uint32_t> bins_;     // guarded by mutex_
    SignalPath path_;                     // guarded by mutex_
    TcgTable tcg_ = UnityTcg();           // guarded by mutex_; factor 1 until a curve exists
    ShotHook* hook_ = nullptr;            // guarded by mutex_

    FrameSlot frames_;
    platform::clock::ManualEvent stopEvent_;
    std::jthread worker_;
};

}  // namespace controls::ascan
