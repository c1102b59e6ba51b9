#include "controls/ascan/CVistelCtrl.h"

#include <cctype>
#include <utility>

#include "controls/ascan/views/CFreqLabel.h"
#include "controls/ascan/CVistelCtrlDispatch.h"
#include "controls/ascan/views/CZoomReadout.h"
#include "controls/ascan/views/FFTPopupView.h"

namespace controls::ascan {

namespace {

using platform::com::Extent;
using platform::com::PropExchange;

std::string TrimmedLower(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::shared_ptr<CVistelCtrl> CVistelCtrl::Create(BoardKind board) {
    auto control = std::make_shared<CVistelCtrl>(board);
    control->InitNew();
    return control;
}

CVistelCtrl::CVistelCtrl(BoardKind board)
    : Control(VistelProperties::kVersion), acquisition_(BoardModel(board)), readout_(std::make_unique<CZoomReadout>()) {
    // The timebase is the control's own state, which outlives a window the handler ends.
    highestFFTChanged_ = acquisition_.HighestFFTChanged.Connect(
        [this](bool& held) { held = FireEventHeld(vistel::event::HighestFFTChanged); });
    acquisition_.SetShotHook(this);
}

CVistelCtrl::~CVistelCtrl() {
    // The host let the control go: the window's end zooms out, raising nothing.
    letGo_ = true;
    DestroyControlWindow();
    acquisition_.StopOperation();
}

platform::Variant CVistelCtrl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return VistelDispatch().Invoke(*this, id, kind, args);
}

platform::DispId CVistelCtrl::GetIdOfName(std::string_view name) const { return VistelDispatch().IdOfName(name); }

// --- Persistence -----------------------------------------------------------------------------

void CVistelCtrl::DoPropExchange(PropExchange& px) {
    VistelProperties p = px.IsLoading() ? VistelProperties{} : StoredProperties();
    p.Exchange(px);
    if (px.IsLoading()) Apply(p);
}

VistelProperties CVistelCtrl::StoredProperties() const {
    VistelProperties p;
    p.usVelocity = USVelocity();
    p.range = Range();
    p.displayDelay = DisplayDelay();
    p.probeDelay = probeDelay_;
    p.ttMode = TTMode();
    p.displayMode = DisplayMode();
    p.gateA = gateProps_[0];
    p.gateB = gateProps_[1];
    p.prf = PRF();
    p.smallScreen = SmallScreen();
    p.measMode = MeasMode();
    p.probeAngle = ProbeAngle();
    p.dacMode = DACMode();
    p.curveMode = curveMode_;
    p.highestFFTFreq = HighestFFTFreq();
    p.highFFT = highFFT_;
    p.lowFFT = lowFFT_;
    p.reject = Reject();
    p.averaging = static_cast<std::int16_t>(Averaging());
    p.diameter = Diameter();
    p.thickness = Thickness();
    p.gainString = gainString_;
    p.officeMode = OfficeMode();
    p.colorScheme = ColorScheme();
    return p;
}

// Stored values go straight to their fields; then the states derived from them
// follow: the reject level (inside the acquisition), the probe geometry, the gates.
void CVistelCtrl::Apply(const VistelProperties& p) {
    acquisition_.Load(p.Acquisition());
    probeDelay_ = p.probeDelay;
    gateProps_ = {p.gateA, p.gateB};
    engine_.SetMeasMode(p.measMode);
    curveMode_ = p.curveMode;
    highFFT_ = p.highFFT;
    lowFFT_ = p.lowFFT;
    gainString_ = p.gainString;
    screen_.LoadColorScheme(p.colorScheme);
    engine_.Probe().Load(p.probeAngle, p.diameter, p.thickness);
    // Each gate computes its pixel geometry once, from all the loaded values.
    for (std::size_t g = 0; g < gates_.size(); ++g) {
        CGate& gate = gates_[g];
        const GateProperties& stored = gateProps_[g];
        gate.EnableUpdate(GateUpdates::Suspend);
        TakeGeometry(gate);
        gate.SetGate(stored.start, stored.width, stored.threshold);
        gate.SetVisible(stored.visible);
        gate.EnableUpdate(GateUpdates::Resume);
    }
}

// --- Window ------------------------------------------------------------------------------------

int CVistelCtrl::OnCreate() {
    smallZoomAllowed_ = false;
    noZoomGain_ = false;
    dac_.SetDbmm(0.0f);
    dac_.SetPointCount(0);
    // The icon and the canvases come before the timebase: a handler of the
    // HighestFFTChanged that the timebase may raise can freeze or snapshot the screen.
    CreateStateIconWindow();
    Window()->setMouseTracking(true);  // the cursor follows the gate zones without a button held
    measUnit_ = "mm";
    engine_.SetReadoutFormat(controls::ascan::ReadoutFormat::ForUnit(measUnit_));
    readout_->SetOffString("OFF");
    readout_->SetMeasString("Value: ");
    SetGainValue(0.0f);  // the read-out's too
    curveVisible_ = {};
    // No measurement running, the mouse idle and no snapshot: what the last window's
    // mouse began ends with it, and its pictures are the host's alone.
    measurement_ = FFTMeasurement();
    gateMouse_ = GateMouse();
    dragGeometry_.reset();
    screenPicture_.reset();
    signalPicture_.reset();

    // Zero correction and board probe.
    SyncRunMode();
    acquisition_.ProbeBoard(IsDesignTime() ? RunMode::Design : RunMode::Run);
    // The worker never waits for this thread: it leaves the frame in the slot and at
    // most one repaint request in the window's queue.
    acquisition_.Frames().SetReadyHandler([this] {
        if (repaintPending_.exchange(true)) return;
        if (!PostToWindow([this] { OnFrameReady(); })) repaintPending_ = false;
    });

    {
        auto lock = acquisition_.Lock();
        engine_.MeasOff();
        marks_ = {};
        // The host's trace went with the host-data flag; its spectrum goes too.
        HostDataCleared();
        // What the screen and the measurements read of the DAC list: no points.
        curves_.dacPointCount = dac_.PointCount();
        // A second window finds the canvases made; a state loaded since may bring
        // another scheme. A canvas that cannot be made draws nothing.
        if (!screen_.Create()) screen_.ApplyColorScheme();
        screen_.SetSpectrumPainter([this](CDibCanvas& canvas) { PaintSpectrum(canvas); });
    }
    BuildBackground();
    // Timebase and bins, and at run time the PRF divider.
    if (!acquisition_.TakeTimebase()) return -1;
    {
        auto lock = acquisition_.Lock();
        marks_ = {};
    }
    if (DisplayMode() == vistel::Spectrum) CreateFFTPopup();
    // The window starts with the background: the trace is empty.
    acquisition_.Redraw();
    return 0;
}

void CVistelCtrl::OnDestroy() {
    // Unzoomed first, or the parent would stay without its caption and with its
    // windows hidden; a host that still holds the control hears AfterZoom as after a
    // double click, one that let it go hears nothing.
    if (zoomed_) ZoomOut();
    readout_->Destroy();
    fftView_.End();
    DestroyFFTPopup();
    stateIconWindow_ = nullptr;  // goes with the control window
    acquisition_.StopOperation();
    acquisition_.Frames().SetReadyHandler(nullptr);
    // Requests still queued go with the window: the next window's must get through.
    repaintPending_ = false;
    popupPending_ = false;
}

// The control keeps its fixed size whatever the container asks.
void CVistelCtrl::OnSetExtent(Extent& extent) {
    if (HasWindow()) extent = SmallScreen() ? kSmallSize : kLargeSize;
}

// --- Geometry -----------------------------------------------------------------------------------

// The curve and the screen follow a new geometry before the timebase does, so a host
// hears of the dB/mm points before HighestFFTChanged; only the range retimes first.
void CVistelCtrl::SetUSVelocity(float mps) {
    if (acquisition_.SetUSVelocity(mps) == SetResult::Ignored) return;
    GatesTakeGeometry();
    SetModifiedFlag();
    if (!BuildDACCurve()) return;
    Refresh();
    if (!acquisition_.Retime()) return;
}

void CVistelCtrl::SetRange(float mm) {
    if (acquisition_.SetRange(mm) == SetResult::Ignored) return;
    GatesTakeGeometry();
    SetModifiedFlag();
    if (!acquisition_.Retime() || !BuildDACCurve()) return;
    Refresh();
}

void CVistelCtrl::SetDisplayDelay(float us) {
    SyncRunMode();  // the board's window moves only at run time
    if (acquisition_.SetDisplayDelay(us) == SetResult::Ignored) return;
    GatesTakeGeometry();
    SetModifiedFlag();
    if (!BuildDACCurve()) return;
    Refresh();
    if (!acquisition_.RetimeForDelay()) return;
}

void CVistelCtrl::SetProbeDelay(float us) {
    probeDelay_ = us;
    GatesTakeGeometry();
    SetModifiedFlag();
    if (dac_.DbmmOn() && !BuildDACCurve()) return;
    Refresh();
}

void CVistelCtrl::SetTTMode(bool on) {
    if (acquisition_.SetTTMode(on) == SetResult::Ignored) return;
    GatesTakeGeometry();
    SetModifiedFlag();
    if (!BuildDACCurve()) return;
    Refresh();
    if (!acquisition_.Retime()) return;
}

void CVistelCtrl::SetDisplayMode(std::int16_t mode) {
    if (mode < 0 || mode > vistel::Spectrum || (mode == vistel::Spectrum && SmallScreen())) return;
    // The transform takes at most 4096 samples: a longer window has no spectrum.
    if (mode == vistel::Spectrum && !IsFFTPossible()) return;
    const std::int16_t old = DisplayMode();
    const bool leavesRF = old == vistel::RF && mode != vistel::RF;
    SyncRunMode();
    // The spectrum's marks go while its mode still stands: a host reading the mode in
    // NewFFTMeasure(-1) finds the spectrum. ClearFFTMarks and the store below each take
    // the acquisition lock themselves and raise their events only after releasing it,
    // so that a handler may stop acquisition. A measurement still waiting for its clicks
    // ends as a right click ends it: outside the spectrum no click could free the cursor.
    // A mode the handler puts meanwhile stands, and ends no second time what is ending.
    if (mode != old && old == vistel::Spectrum && !leavingSpectrum_) {
        DestroyFFTPopup();
        FocusParent();
        leavingSpectrum_ = true;
        const bool kept = measurement_.Armed() ? CancelVisualFFT() : ClearFFTMarks();
        leavingSpectrum_ = false;
        // A window the handler made again opened its own pop-up for the spectrum that
        // still stands: the put ends with the window it began on.
        if (!kept || DisplayMode() != old) return;
    }
    if (mode != old && mode == vistel::Spectrum) CreateFFTPopup();
    const Acquisition::ModeChange change = acquisition_.SetDisplayMode(mode);
    if (change.result == SetResult::Ignored) return;
    GatesTakeGeometry();
    SetModifiedFlag();
    Refresh();
    // Only now: a handler finds the gates and the background of the new mode.
    if (change.highestFFTChanged && !FireEventHeld(vistel::event::HighestFFTChanged)) return;

    // A negative threshold means the negative RF polarity; outside RF the host is
    // told so that it can set the positive one back. Each event may find the mode its
    // handler's predecessor put: back in RF or the spectrum, there is nothing to tell.
    if (leavesRF) {
        for (GateIndex g : {GateIndex::A, GateIndex::B}) {
            if (DisplayMode() == vistel::RF || DisplayMode() == vistel::Spectrum) return;
            const GateProperties& gate = gateProps_[Slot(g)];
            if (gate.threshold < 0 &&
                !FireEvent(vistel::event::GateMouseMove, static_cast<std::int16_t>(Slot(g)), gate.start,
                           gate.width, static_cast<std::int16_t>(-gate.threshold)))
                return;
        }
    }
}

// --- Acquisition and signal path ---------------------------------------------------------------------

void CVistelCtrl::SetPRF(std::int16_t hz) {
    SyncRunMode();  // the divider is written at run time only
    if (acquisition_.SetPRF(hz) == SetResult::Applied) SetModifiedFlag();
}

void CVistelCtrl::SetTOFDMode(bool on) {
    if (!acquisition_.SetTOFDMode(on)) return;
}

void CVistelCtrl::SetReject(std::int16_t percent) {
    if (acquisition_.SetReject(percent) == SetResult::Applied) SetModifiedFlag();
}

void CVistelCtrl::SetAveraging(std::int32_t count) {
    if (acquisition_.SetAveraging(count) == SetResult::Applied) SetModifiedFlag();
}

void CVistelCtrl::SetGainChange(float db) {
    if (acquisition_.SetGainChange(db) == SetResult::Applied) SetModifiedFlag();
}

void CVistelCtrl::Freeze() {
    if (acquisition_.Freeze() == SetResult::Applied) ShowStateIcon(CStateIcon::kFrozen);
}

// The host's spectrum goes with its trace, and so do the marks placed on it: the host
// hears of the marks before the cleared trace is drawn.
void CVistelCtrl::Unfreeze() {
    const UnfreezeResult result = acquisition_.Unfreeze();
    if (result == UnfreezeResult::NotFrozen) return;
    ShowStateIcon(CStateIcon::kBlank);
    if (result == UnfreezeResult::HostDataCleared && !ClearFFTMarks()) return;
    if (!IsRunning()) acquisition_.Redraw();
}

void CVistelCtrl::SetFreezePeak(bool on) {
    if (acquisition_.SetFreezePeak(on) == SetResult::Ignored) return;
    if (on)
        ShowStateIcon(CStateIcon::kPeakHold);
    else
        ShowStateIcon(acquisition_.IsFrozen() ? CStateIcon::kFrozen : CStateIcon::kBlank);
}

void CVistelCtrl::SetAScanPoints(std::span<const std::int16_t> points, std::int16_t count) {
    (void)acquisition_.SetAScanPoints(points, count);
}

// --- View ---------------------------------------------------------------------------------------------

void CVistelCtrl::SetSmallScreen(bool on) {
    if (acquisition_.SetSmallScreen(on) == SetResult::Ignored) return;
    SetModifiedFlag();
    BuildBackground();
    RedrawIfStill();
    // Any request will do: the fixed size of the new layout replaces it.
    SetControlSize({10, 10});
}

void CVistelCtrl::SetOfficeMode(bool on) {
    SyncRunMode();
    (void)acquisition_.SetOfficeMode(on);
}

// The unit is shown as text after the number, never read as a format.
void CVistelCtrl::SetMeasUnit(std::string_view unit) {
    measUnit_ = TrimmedLower(unit);
    engine_.SetReadoutFormat(controls::ascan::ReadoutFormat::ForUnit(measUnit_));
}

// --- Spectrum and zoom texts -------------------------------------------------

void CVistelCtrl::SetGainString(std::string text) {
    gainString_ = std::move(text);
    SetModifiedFlag();
}

// --- Hooks of the acquisition and curves --------------------------------------------------

void CVistelCtrl::SyncRunMode() { acquisition_.SetRunMode(IsDesignTime() ? RunMode::Design : RunMode::Run); }

// --- Curves and spectrum -----------------------------------------------------------------------------

}  // namespace controls::ascan
