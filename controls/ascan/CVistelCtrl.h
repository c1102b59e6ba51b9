// The A-scan display control: one live A-scan of a digitizer board with its
// properties, persistence, window, events and dispatch interface. The acquisition,
// screen, gates and measurements live in plain classes it owns; this is the shell.
//   auto ctl = CVistelCtrl::Create(BoardKind::Vistel);   // in its reset state
//   ctl->SetSite(&site);  ctl->Load(bag);  ctl->CreateControlWindow(form);
//   ctl->Put(vistel::id::Range, 150.0f);  ctl->Call(vistel::id::StartOperation);
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QPointer>

#include "controls/ascan/screen/AScanScreen.h"
#include "controls/ascan/engine/Acquisition.h"
#include "controls/ascan/engine/BoardModel.h"
#include "controls/ascan/engine/CGate.h"
#include "controls/ascan/engine/DacCurves.h"
#include "controls/ascan/engine/FFTAnalyzer.h"
#include "controls/ascan/engine/FFTMeasurement.h"
#include "controls/ascan/engine/GateMouse.h"
#include "controls/ascan/screen/CFFTPopupDlg.h"
#include "controls/ascan/engine/MeasurementEngine.h"
#include "controls/ascan/PictureDispatch.h"
#include "controls/ascan/views/VisualFFTView.h"
#include "controls/ascan/engine/ShotHook.h"
#include "controls/ascan/screen/Snapshots.h"
#include "controls/ascan/VistelProperties.h"
#include "controls/ascan/screen/CStateIcon.h"
#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/control/Control.h"

namespace controls::ascan {

enum class GateIndex { A = 0, B = 1 };

class CFreqLabel;
class CZoomReadout;
struct ZoomLayout;
class FFTPopupView;

class CVistelCtrl final : public platform::com::Control, private ShotHook {
public:
    static constexpr platform::com::Extent kLargeSize{400, 210};
    static constexpr platform::com::Extent kSmallSize{200, 160};
    static constexpr int kCurveCount = 3;

    // A control with every persisted property at its default.
    static std::shared_ptr<CVistelCtrl> Create(BoardKind board);

    explicit CVistelCtrl(BoardKind board);
    ~CVistelCtrl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    // --- Geometry: each setter retimes the acquisition where it must ---------------
    float USVelocity() const { return acquisition_.USVelocity(); }
    void SetUSVelocity(float mps);
    float Range() const { return acquisition_.Range(); }
    void SetRange(float mm);
    float DisplayDelay() const { return acquisition_.DisplayDelay(); }
    void SetDisplayDelay(float us);
    float ProbeDelay() const { return probeDelay_; }
    void SetProbeDelay(float us);
    bool TTMode() const { return acquisition_.TTMode(); }
    void SetTTMode(bool on);
    // 0 full wave, 1 positive half, 2 negative half, 3 RF, 4 spectrum.
    std::int16_t DisplayMode() const { return acquisition_.DisplayMode(); }
    void SetDisplayMode(std::int16_t mode);

    // --- Gate properties: the copies the host reads back and the control persists ------
    const GateProperties& Gate(GateIndex gate) const { return gateProps_[Slot(gate)]; }
    // Whether a user's gate drag is in progress.
    bool Dragging() const { return gateMouse_.Dragging(); }
    void SetGateStart(GateIndex gate, float mm);
    void SetGateWidth(GateIndex gate, float mm);
    void SetGateThreshold(GateIndex gate, std::int16_t percent);
    void SetGateVisible(GateIndex gate, bool on);
    // Bit 0 applies the a values to gate A, bit 1 the b values to gate B; the copies stay.
    void SetGates(std::int16_t flags, const GateProperties& a, const GateProperties& b);

    // --- Acquisition ----------------------------------------------------------------------
    std::int16_t PRF() const { return acquisition_.PRF(); }
    void SetPRF(std::int16_t hz);
    float HighestFFTFreq() const { return acquisition_.HighestFFTFreq(); }
    void StartOperation() { acquisition_.StartOperation(); }
    void StopOperation() { acquisition_.StopOperation(); }
    bool IsRunning() const { return acquisition_.IsRunning(); }
    [[nodiscard]] bool CalibrateZero() { return acquisition_.CalibrateZero(); }
    bool TOFDMode() const { return acquisition_.TOFDMode(); }
    void SetTOFDMode(bool on);
    bool BoardPresent() const { return acquisition_.BoardPresent(); }

    // --- Signal path -----------------------------------------------------------------------
    std::int16_t Reject() const { return acquisition_.Reject(); }
    void SetReject(std::int16_t percent);
    std::int32_t Averaging() const { return acquisition_.Averaging(); }
    void SetAveraging(std::int32_t count);
    float GainChange() const { return acquisition_.GainChange(); }
    void SetGainChange(float db);
    void Freeze();
    void Unfreeze();
    bool FreezePeak() const { return acquisition_.FreezePeak(); }
    void SetFreezePeak(bool on);
    // At most points.size() values are taken, and at most out.size() copied.
    void SetAScanPoints(std::span<const std::int16_t> points, std::int16_t count);
    std::int16_t GetAScanPoints(std::span<std::int16_t> out) const { return acquisition_.GetAScanPoints(out); }
    std::int16_t GetAveragedAScan(std::span<std::int16_t> out) const { return acquisition_.GetAveragedAScan(out); }

    // --- View -------------------------------------------------------------------------------
    bool SmallScreen() const { return acquisition_.SmallScreen(); }
    void SetSmallScreen(bool on);
    bool OfficeMode() const { return acquisition_.InOfficeMode(); }
    // The dispatch interface allows it at design time only.
    void SetOfficeMode(bool on);
    std::int16_t ColorScheme() const { return screen_.ColorScheme(); }
    void SetColorScheme(std::int16_t scheme);
    const std::string& MeasUnit() const { return measUnit_; }
    void SetMeasUnit(std::string_view unit);
    // How the read-out texts show distances.
    const controls::ascan::ReadoutFormat& ReadoutFormat() const { return engine_.Format(); }

    // --- Measurement settings ---------------------------------------------------------------
    std::int32_t MeasMode() const { return engine_.MeasMode(); }
    void SetMeasMode(std::int32_t mode);
    std::int16_t ProbeAngle() const { return engine_.Probe().ProbeAngle(); }
    void SetProbeAngle(std::int16_t degrees);
    float Diameter() const { return engine_.Probe().Diameter(); }
    float Thickness() const { return engine_.Probe().Thickness(); }
    void SetCurvature(float diameter, float thickness);

    // --- Curves -----------------------------------------------------------------------------
    std::int32_t DACMode() const { return acquisition_.DACMode(); }
    void SetDACMode(std::int32_t mode);
    std::int16_t CurveMode() const { return curveMode_; }
    void SetCurveMode(std::int16_t mode);
    float DBMM() const { return dac_.Dbmm(); }
    // Above 0.0009 generates the 40 points of the attenuation; else ends recording.
    void SetDBMM(float dbPerMm);
    // False for an index outside 0..2.
    bool CurveVisible(std::int16_t curve) const;
    void SetCurveVisible(std::int16_t curve, bool on);

    // --- Spectrum ---------------------------------------------------------------------------
    float HighFFT() const { return highFFT_; }
    void SetHighFFT(float mhz);
    float LowFFT() const { return lowFFT_; }
    void SetLowFFT(float mhz);

    // --- Zoom read-out texts ------------------------------------------------------------------
    const std::string& GainString() const { return gainString_; }
    void SetGainString(std::string text);
    float GainValue() const { return gainValue_; }
    void SetGainValue(float db);
    const std::string& OffString() const;
    void SetOffString(std::string text);
    const std::string& MeasString() const;
    void SetMeasString(std::string text);
    void SetZoomMeasure(std::int16_t measure);
    void SetZoomValue(std::string text);
    void AllowSmallZoom() { smallZoomAllowed_ = true; }
    void DisableSmallZoom() { smallZoomAllowed_ = false; }
    void NoZoomGain() { noZoomGain_ = true; }
    // The double click's zoom: the control fills its parent, whose other windows hide.
    void ZoomIn();
    void ZoomOut();
    bool IsZoomed() const { return zoomed_.load(); }
    // The read-out beside the zoomed trace; null while not zoomed or in the spectrum display.
    const CZoomReadout* ZoomReadout() const;

    // --- Measurement --------------------------------------------------------------------------
    // By-reference results keep the caller's value unless a result is found.
    void GetMeasurement(std::int16_t required, float& result, std::int32_t& errorFlag);
    bool GetLogic(std::int16_t gate, std::int16_t logicMode);
    // Copies at most results.size() values.
    std::int16_t FindAll(std::int16_t gate, bool normalizeToDac, std::int16_t measMode, std::span<float> results);
    void MeasOff();

    // --- Curves and spectrum ---------------------------------------------------------------
    // `points` are the host's DAC point records (12 bytes each), as the platform layer
    // lent them; empty for none. AddDACPoint writes up to all 40, SetCurveMileStones
    // reads `count`.
    bool AddDACPoint(float gain, std::span<std::byte> points);
    void DelDACPoint();
    void SetCurveMileStones(std::int16_t curve, std::int16_t count, std::span<const std::byte> points);
    void GetDACArray(std::span<std::int16_t> out);
    // The DAC points as the control holds them.
    std::span<const DACPoint> DACPoints() const { return dac_.Points(DacCurves::kDac); }
    void ClearCurvePoints();
    // False when the host's handler of its NewFFTMeasure ended the window or the
    // control: the caller goes no further.
    [[nodiscard]] bool ClearFFTMarks();
    // `picture`: the host window that shows the frequency; one that names no window of
    // the process (0 among them) shows none.
    void StartVisualFFT(std::int16_t measMode, std::int32_t picture);
    bool IsFFTPossible() const;
    // At most fft.size() and signal.size() values are copied; returns the signal point count.
    std::int16_t GetFFT(std::span<std::int16_t> fft, std::span<std::int16_t> signal);
    void GetFFTMark(std::int16_t mark, float& freq, std::int16_t& x, std::int16_t& y);
    bool FindFFTPoints(std::int16_t level, float& result1, float& result2);
    float FindFFTMax(float freq1, float freq2);
    void SetFFTValues(std::span<const std::int16_t> fft, std::span<const std::int16_t> signal, std::int16_t count);
    // The host's three FFT mark records as the platform layer lent them; empty for none.
    static constexpr std::size_t kFFTMarkBytes = 8;
    void SetFFTMarks(std::span<const std::byte> marks);
    void ShowFFTSignal(bool show);

    // --- Snapshots ------------------------------------------------------------------------------
    void MakeSnapshot();
    // Picture objects of the last snapshot; Nothing before the first.
    platform::DispatchPtr Snapshot() const { return screenPicture_; }
    platform::DispatchPtr FFTSnapshot() const { return signalPicture_; }

    Acquisition& GetAcquisition() { return acquisition_; }
    // The frame the window shows; null before the first.
    std::shared_ptr<const AScanFrame> ShownFrame() const { return shownFrame_; }
    // The frozen and peak-hold icon and its window (a child of the control's, while
    // that exists).
    const CStateIcon& StateIcon() const { return stateIcon_; }
    QWidget* StateIconWindow() const { return stateIconWindow_; }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnSetExtent(platform::com::Extent& extent) override;
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    bool OnWindowEvent(QEvent& event) override;
    bool TakesKey(const QKeyEvent& key) const override;

private:
    static std::size_t Slot(GateIndex gate) { return gate == GateIndex::A ? 0 : 1; }
    VistelProperties StoredProperties() const;
    void Apply(const VistelProperties& p);
    void SyncRunMode();
    // The gate takes the current timebase and display scale.
    void TakeGeometry(CGate& gate) const;
    void GatesTakeGeometry();

    // --- Curves (CVistelCtrlCurves.cpp) ---
    // Each answers false when a host's handler let the control go: the caller goes no further.
    [[nodiscard]] bool BuildDACCurve();
    // Builds list `curve`'s curve (and for the DAC curve its TCG table) and swaps it in.
    [[nodiscard]] bool RebuildCurve(int curve);
    [[nodiscard]] bool RaiseDbmmChange(std::int16_t count);

    // --- Screen (CVistelCtrlScreen.cpp) ---
    ScreenLayout Layout() const { return LayoutFor(SmallScreen(), zoomed_); }
    BackgroundState CurrentBackground() const;
    // Under the acquisition lock.
    void TakeCurves(BackgroundState& state) const;
    // Rebuilds the background with the gate bars and shows it on a still trace.
    void Refresh();
    void BuildBackground();
    // A still trace (stopped or frozen) is drawn again at once; a live one is drawn
    // by the next shot.
    void RedrawIfStill();
    // The zoomed control's client rectangle, at the zoom and after each resize of the parent.
    void ZoomPlaced(const QRect& client);
    std::shared_ptr<const FramePicture> TraceReady(std::span<const std::uint16_t> points, int displayMode) override;
    void TraceReplaced() override;
    void HostDataCleared() override;

    // --- Spectrum (CVistelCtrlFFT.cpp) ---
    std::uint32_t ReadSpectrum(const TraceReader& reader, std::span<std::uint16_t> trace) override;
    // Under the acquisition lock, on the worker or for a still trace.
    void PaintSpectrum(CDibCanvas& canvas);
    SpectrumBand Band() const { return {lowFFT_, highFFT_, HighestFFTFreq()}; }
    void UpdateFFTMarks();
    void CreateFFTPopup();
    void DestroyFFTPopup();
    void ShowPopupSignal();
    void FocusParent();

    // --- Mouse and keys (CVistelCtrlMouse.cpp) ---
    struct LogicalPoint {
        int x = 0;
        int y = 0;
    };
    LogicalPoint Logical(int x, int y) const;
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void AbandonDrag();
    void OnRButtonUp();
    void OnLButtonDblClk();
    void OnHidden();
    // Interactive measurement (CVistelCtrlFFT.cpp).
    void FFTMouseMove(int x);
    void FFTClick(int x, int y);
    [[nodiscard]] bool CancelVisualFFT();  // false as ClearFFTMarks
    void OnFrameReady();
    void CreateStateIconWindow();
    // Sets the icon's state and shows its window, or hides it for the blank state.
    void ShowStateIcon(std::int32_t state);

    // --- Measurement (CVistelCtrlMeasure.cpp) ---
    // What the engine reads; call it under the acquisition lock.
    MeasurementScene Scene() const;
    ScreenTimebase CurrentTimebase() const;

    Acquisition acquisition_;
    float probeDelay_ = 0.0f;
    std::array<GateProperties, 2> gateProps_;  // what the gate properties read back
    std::array<CGate, 2> gates_;               // user-interface thread
    // Markers guarded by acquisition_.Lock(); the rest user-interface thread.
    MeasurementEngine engine_;
    // Made with the first window; the colour scheme is stored in it. Canvases and
    // palettes guarded by acquisition_.Lock().
    AScanScreen screen_;
    Snapshots snapshots_;
    std::shared_ptr<PictureDispatch> screenPicture_;
    std::shared_ptr<PictureDispatch> signalPicture_;
    std::int16_t curveMode_ = 0;
    DacCurves dac_;     // user-interface thread
    CurveSet curves_;   // guarded by acquisition_.Lock()
    std::array<bool, kCurveCount> curveVisible_{};
    // The band and the spectrum are read by the worker: written under acquisition_.Lock().
    float highFFT_ = 10.0f;
    float lowFFT_ = 10.0f;
    FFTAnalyzer fft_;                    // guarded by acquisition_.Lock()
    std::array<FFTMark, 3> marks_{};     // guarded by acquisition_.Lock()
    CFFTPopupDlg popup_;                 // canvases guarded by acquisition_.Lock()
    // Windows inside windows the control does not own: their parents may delete them first.
    QPointer<FFTPopupView> popupView_;
    std::atomic<bool> popupPending_{false};
    FFTMeasurement measurement_;         // user-interface thread from here on
    std::string gainString_ = "Gain";
    float gainValue_ = 0.0f;
    // The read-out keeps the texts and values of its window; it lives as long as the control.
    std::unique_ptr<CZoomReadout> readout_;
    std::atomic<bool> zoomed_{false};
    std::unique_ptr<ZoomLayout> zoomLayout_;
    float zoomScaleX_ = 1.0f, zoomScaleY_ = 1.0f;
    GateMouse gateMouse_;
    std::optional<DragGeometry> dragGeometry_;
    // The frequency label, and the cursor held in the plot while a gate is dragged or
    // the spectrum measured.
    VisualFFTView fftView_;
    bool leavingSpectrum_ = false;  // the spectrum's end is raising its events
    bool letGo_ = false;            // the host released the control: it goes, raising nothing
    bool smallZoomAllowed_ = false;
    bool noZoomGain_ = false;
    std::string measUnit_ = "mm";

    std::shared_ptr<const AScanFrame> shownFrame_;  // user-interface thread
    CStateIcon stateIcon_;                          // user-interface thread
    QWidget* stateIconWindow_ = nullptr;            // owned by the control window
    std::atomic<bool> repaintPending_{false};
    platform::ScopedConnection highestFFTChanged_;
};

}  // namespace controls::ascan
