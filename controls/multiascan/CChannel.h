// One channel of the multichannel A-scan control: its board's ports, time window,
// master or slave firing, its acquisition worker and signal path, gate settings and
// its own A-scan screen. The control owns eight and lays out their pictures.
//   CChannel ch;  ch.SetOwner(&owner, 1);  ch.InitChannel(0x100);
//   ch.SetMaster(false);  ch.StartAcquisition();  ...  ch.StopAcquisition();
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "controls/ascan/engine/CGate.h"
#include "controls/ascan/engine/DacCurves.h"
#include "controls/ascan/engine/FFTAnalyzer.h"
#include "controls/ascan/engine/FFTMeasurement.h"
#include "controls/ascan/engine/GateMouse.h"
#include "controls/ascan/engine/FrameSlot.h"
#include "controls/ascan/engine/MeasurementEngine.h"
#include "controls/ascan/engine/RegisterTable.h"
#include "controls/ascan/engine/SignalPath.h"
#include "controls/ascan/screen/AScanScreen.h"
#include "controls/ascan/screen/CFFTPopupDlg.h"
#include "controls/multiascan/ChannelOwner.h"
#include "controls/multiascan/ChannelTimebase.h"
#include "platform/clock/ManualEvent.h"

namespace controls::multiascan {

enum class ViewSize { None, Small, Large };
enum class Changed { No, Yes };

struct ChannelGate {
    float start = 0.0f;
    float width = 0.0f;
    std::int16_t threshold = 0;
    bool visible = false;
};

class CChannel {
public:
    static constexpr std::uint8_t kSignature = 0xB8;

    CChannel();
    virtual ~CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    void SetOwner(ChannelOwner* owner, int index) { owner_ = owner, index_ = index; }
    int Index() const { return index_; }

    // --- life cycle ------------------------------------------------------------------
    // Moves the ports to the defaults + offset and probes the board; the first call
    // also reads the colours and the zero correction.
    void InitChannel(std::uint16_t offset);
    void ReleaseChannel();
    bool IsInitialised() const { return initialised_; }
    bool BoardPresent() const { return boardPresent_.load(); }
    const controls::ascan::RegisterTable& Ports() const { return regs_; }

    void StartAcquisition();
    // Bounded: the worker's waits watch the stop request.
    void StopAcquisition();
    bool IsAcquiring() const { return worker_.joinable(); }

    void SetMaster(bool master);
    bool IsMaster() const { return master_.load(); }
    std::int32_t PRF() const { return prf_.load(); }
    void SetPRF(std::int32_t hz);

    // --- time window (values out of range are ignored) ----------------------------------
    float Range() const { return geometry_.range; }
    void SetRange(float mm);
    float USVelocity() const { return geometry_.usVelocity; }
    void SetUSVelocity(float mps);
    float ProbeDelay() const { return geometry_.probeDelay; }
    void SetProbeDelay(float us);
    float DisplayDelay() const { return geometry_.displayDelay; }
    void SetDisplayDelay(float us);
    std::int16_t DisplayMode() const { return displayMode_.load(); }
    void SetDisplayMode(std::int16_t mode);
    float HighestFFTFreq() const { return highestFFT_.load(); }

    // --- spectrum (CChannelFFT.cpp) -------------------------------------------------------
    // The top of the spectrum display (its bottom is always 0 MHz).
    float HighFFT() const { return highFFT_.load(); }
    void SetHighFFT(float mhz);
    // The spectrum window fits the transform.
    bool IsFFTPossible() const;
    // Spectrum display only: 1024 bins and the signal points; returns the point count.
    std::int16_t GetFFT(std::span<std::int16_t> fft, std::span<std::int16_t> signal) const;
    // A host's spectrum and signal, on a channel not shooting live.
    void SetFFTValues(std::span<const std::int16_t> fft, std::span<const std::int16_t> signal, std::int16_t count);
    // One of the three spectrum marks: -1 MHz when the mark is not shown.
    void GetFFTMark(int mark, float& freq, std::int16_t& x, std::int16_t& y) const;
    // Spectrum display and mode 0..4 only. Modes 3 and 4 report the band around the last
    // peak at once; 0..2 arm the clicks (true), which the mouse handlers take.
    bool StartVisualFFT(std::int16_t measMode);
    // Hides the marks and reports -1s. False, as every step here that reports to the
    // owner, once the host let the owner go: the caller touches nothing more.
    [[nodiscard]] bool ClearFFTMarks();
    // The control's signal pop-up, drawn by each spectrum shot while set (null: none).
    void SetPopup(controls::ascan::CFFTPopupDlg* popup);
    // Under Lock() while acquiring.
    const ChannelTimebase& Timebase() const { return timebase_; }

    // --- signal path ------------------------------------------------------------------------
    bool TOFDMode() const { return tofd_.load(); }
    void SetTOFDMode(bool on);
    std::int16_t Reject() const;
    std::uint16_t RejectLevel() const;
    // 0..95; Changed::No when ignored.
    Changed SetReject(std::int16_t percent);
    std::int16_t Averaging() const { return averaging_; }
    // Any value; above 1 restarts the average (TOFD mode only), 1 or less switches it
    // off. The ring holds 8 traces: a count above 8 averages the last 8.
    void SetAveraging(std::int16_t count);
    // Changed::No when already frozen, or not frozen.
    Changed Freeze();
    Changed Unfreeze();
    bool IsFrozen() const;
    bool FreezePeak() const;
    // Changed::No when ignored (RF or spectrum display).
    Changed SetFreezePeak(bool on);
    float GainChange() const;
    void SetGainChange(float db);
    // The window's display point count, also after a host's shorter trace (its points
    // first); 0 in the spectrum display.
    std::int16_t GetAScanPoints(std::span<std::int16_t> out) const;
    // Drawn at the window's display point count, point i on column i of a 400-point window.
    void SetAScanPoints(std::span<const std::int16_t> points, std::int16_t count);
    bool HasHostData() const;
    std::int16_t CorVal() const { return corVal_.load(); }
    // The registry value name of this channel's zero correction.
    std::string CorValName() const;
    void CalibrateZero();
    // Copy at most out.size() points of the trace as the worker left it.
    std::uint32_t TraceSnapshot(std::span<std::uint16_t> out) const;

    // --- gates and measurement (CChannelMeasure.cpp) ---------------------------------------------
    // What the gate properties read back: the host's last values.
    const ChannelGate& Gate(int gate) const { return gates_[gate & 1]; }
    // Visibility is taken only once the channel is initialised.
    void SetGateVisible(int gate, bool on);
    void SetGateStart(int gate, float mm);
    void SetGateWidth(int gate, float mm);
    void SetGateThreshold(int gate, std::int16_t percent);
    std::int16_t ProbeAngle() const;
    void SetProbeAngle(std::int16_t degrees);
    void SetCurvature(float diameter, float thickness);
    std::int16_t MeasMode() const { return static_cast<std::int16_t>(engine_.MeasMode()); }
    void SetMeasMode(std::int16_t mode) { engine_.SetMeasMode(mode); }
    // True when there is a trace to measure: acquiring, or a host-given trace.
    bool HasData() const { return IsAcquiring() || HasHostData(); }
    // By-reference results keep the caller's value unless a result is found.
    // Yes when the zoom read-out's texts are new (ReadoutTexts).
    Changed GetMeasurement(std::int16_t code, float& result, std::int32_t& errorFlag);
    // The gates whose values the zoom read-out shows (its layout), 0 when not zoomed.
    void SetReadoutGates(unsigned gates) { readoutGates_ = gates; }
    std::array<std::string, 8> ReadoutTexts() const;
    bool GetLogic(std::int16_t gate, std::int16_t logicMode);
    void MeasOff();

    // Mouse on the 400 × 210 picture of the single view: drag a gate, whose end reports
    // the gate's new values with this channel's index; or the clicks of a spectrum
    // measurement. A right click cancels a measurement.
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    [[nodiscard]] bool OnLButtonUp(int x, int y);
    void AbandonDrag();
    [[nodiscard]] bool OnRButtonUp();
    bool Dragging() const { return gateMouse_.Dragging(); }
    bool Measuring() const { return measurement_.Armed(); }
    // No measurement by clicks, no drag and the arrow cursor, with nothing reported.
    void ResetMouse();
    // The cursor the channel shows over its picture.
    controls::ascan::CursorShape Cursor() const { return cursor_; }
    // --- curves (CChannelCurves.cpp) ------------------------------------------------------------
    std::int16_t DACMode() const { return dacMode_.load(); }
    void SetDACMode(std::int16_t mode);
    std::int16_t CurveMode() const { return curveMode_; }
    void SetCurveMode(std::int16_t mode);
    bool CurveVisible(int curve) const;
    void SetCurveVisible(int curve, bool on);
    float DBMM() const { return dac_.Dbmm(); }
    void SetDBMM(float dbPerMm);
    // The DAC points as the channel holds them.
    std::span<const controls::ascan::DACPoint> DacPoints() const { return dac_.Points(controls::ascan::DacCurves::kDac); }
    // Gate A's echo as a new point; the list goes to the host's 40 records `points`
    // (lent through the platform layer; empty for none).
    bool AddDACPoint(float gain, std::span<std::byte> points);
    void DelDACPoint();
    // Reads `count` of the host's records `points`.
    void SetCurveMileStones(int curve, int count, std::span<const std::byte> points);
    // The 400 entries of the DAC curve; returns 400.
    std::int16_t GetDacArray(std::span<std::int16_t> out) const;
    void ClearCurvePoints();

    // --- screen -----------------------------------------------------------------------------
    // The colour scheme from the registry; -1 when none, or a number outside 0..3, is stored.
    std::int16_t ColourScheme() const { return colourScheme_; }
    controls::ascan::SchemeColors Colours() const;
    // Where the picture goes: none (the channel draws nothing), 200 × 160 or 400 × 210.
    void AttachToWindow(ViewSize size);
    ViewSize View() const { return view_; }
    // Zoomed, the picture is stretched over the control: it carries no mark icons.
    void SetZoomed(bool zoomed);
    // Draws the still trace again and hands it over; a live trace is drawn by its next shot.
    // In TOFD mode too: without a shooting worker nothing else would show a host's trace,
    // a gain change, a moved gate or a new view. A still spectrum's picture carries the
    // marks' icons.
    void RedrawChannel();
    controls::ascan::FrameSlot& Frames() { return frames_; }
    // The peak-hold (1), frozen (0) or blank (-1) state the control's icon shows.
    std::int32_t IconState() const;

    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

private:
    // Under the lock when acquiring. Yes when the host is to hear of a new highest
    // spectrum frequency: the caller raises it once the lock is free, since a host's
    // handler may stop the worker, which waits for that lock.
    [[nodiscard]] Changed SelectTimebase();
    [[nodiscard]] bool RaiseHighestFFT();
    void WriteModeRegisters() const;
    void WritePrfDivider() const;
    void SetGeometry(const ChannelGeometry& next);
    controls::ascan::TraceSize Size() const;
    void ApplyAveragingTarget();
    void LoadChannelColours();
    void BuildBackground();
    // The FFT marks' icons go only on a picture painted while no worker runs: a worker's
    // picture carries none.
    enum class MarkIcons { Without, With };
    void DrawAndPublish(MarkIcons icons = MarkIcons::Without);
    void TakeGeometry();
    // A gate's bar moved, or it was switched on or off.
    void GateChanged();
    // Only a channel with a view asks the window to show its picture.
    void RequestBlit();
    [[nodiscard]] bool RebuildCurve(int curve);
    [[nodiscard]] bool RaiseDbmmChange(int count);
    // The window the curves are built over, as it stands now.
    controls::ascan::ScreenTimebase CurveTimebase() const;
    controls::ascan::MeasurementScene Scene() const;
    void AcquisitionThread(std::stop_token stop);
    // True when a shot was taken and drawn.
    bool Shot(const std::stop_token& stop);
    std::uint32_t ReadTrace(int mode);
    std::uint32_t ReadSpectrum();
    controls::ascan::SpectrumBand Band() const;
    [[nodiscard]] bool ReportFFT(const controls::ascan::FFTResult& result);
    void EndFFTClicks();

    ChannelOwner* owner_ = nullptr;
    int index_ = 0;
    bool initialised_ = false;
    std::int16_t colourScheme_ = -1;
    controls::ascan::RegisterTable regs_ = controls::ascan::RegisterTable::Default();
    std::atomic<bool> boardPresent_{false};

    // Written on the user-interface thread under mutex_ while acquiring.
    ChannelGeometry geometry_;
    std::atomic<std::int16_t> displayMode_{0};
    std::atomic<bool> tofd_{false};
    std::atomic<bool> master_{false};
    std::atomic<bool> zoomed_{false};
    MarkIcons markIcons_ = MarkIcons::Without;  // guarded by mutex_: of the picture being drawn
    std::atomic<std::int32_t> prf_{100};
    std::atomic<std::int16_t> corVal_{0};
    std::atomic<std::int16_t> dacMode_{0};
    std::atomic<float> highestFFT_{-1.0f};  // written on the user-interface thread
    std::atomic<float> highFFT_{0.0f};      // written on the user-interface thread
    std::int16_t averaging_ = 1;     // user-interface thread
    std::array<ChannelGate, 2> gates_;              // user-interface thread
    std::array<controls::ascan::CGate, 2> gateObjs_;  // user-interface thread; windows copied under mutex_
    // Held while the time window reaches the gates: its setter rebuilds the picture once.
    enum class GateNotices { Taken, Held };
    GateNotices gateNotices_ = GateNotices::Taken;  // user-interface thread
    controls::ascan::GateMouse gateMouse_;           // user-interface thread
    controls::ascan::FFTMeasurement measurement_;    // user-interface thread
    controls::ascan::CursorShape cursor_ = controls::ascan::CursorShape::Arrow;  // user-interface thread
    unsigned readoutGates_ = 0;                      // user-interface thread
    std::optional<controls::ascan::GateBar> dragPreview_;  // user-interface thread
    bool outlineDrawn_ = false;  // user-interface thread: the backgrounds show dragPreview_
    ViewSize view_ = ViewSize::None;  // guarded by mutex_ while acquiring

    mutable std::recursive_mutex mutex_;  // one shot, drawing included
    ChannelTimebase timebase_;            // guarded by mutex_
    controls::ascan::SignalPath path_;    // guarded by mutex_
    controls::ascan::AScanScreen screen_; // guarded by mutex_
    controls::ascan::MeasurementEngine engine_;  // markers guarded by mutex_
    controls::ascan::DacCurves dac_;             // user-interface thread
    controls::ascan::FFTAnalyzer fft_;           // guarded by mutex_
    std::array<controls::ascan::FFTMark, 3> marks_{};  // guarded by mutex_
    controls::ascan::CFFTPopupDlg* popup_ = nullptr;     // guarded by mutex_
    controls::ascan::CurveSet curves_;           // guarded by mutex_
    std::int16_t curveMode_ = 0;
    std::array<bool, 3> curveVisible_{};

    controls::ascan::FrameSlot frames_;
    platform::clock::ManualEvent stopEvent_;
    std::jthread worker_;
};

}  // namespace controls::multiascan
