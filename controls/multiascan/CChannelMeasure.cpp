// The gates, measurements and mouse of a multichannel A-scan channel. The measurements
// read the trace the worker fills, so each holds the channel's lock.
#include "controls/multiascan/CChannel.h"

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/multiascan/SharedReadout.h"

namespace controls::multiascan {
namespace {

namespace ascan = controls::ascan;
constexpr int kRF = 3;
constexpr int kSpectrum = 4;

}  // namespace

// The caller rebuilds the picture once for the whole time window.
void CChannel::TakeGeometry() {
    gateNotices_ = GateNotices::Held;
    for (ascan::CGate& gate : gateObjs_) {
        gate.SetVelocity(geometry_.usVelocity);
        gate.SetRange(geometry_.range);
        gate.SetDisplayDelay(geometry_.displayDelay);
        gate.SetProbeDelay(geometry_.probeDelay);
        gate.SetRFMode(displayMode_ == kRF ? ascan::ThresholdScale::RF : ascan::ThresholdScale::Rectified);
    }
    gateNotices_ = GateNotices::Taken;
}

// Only a gate whose bar moved or that was switched on or off changes the picture: the host's
// refresh, which puts every gate value again, redraws nothing.
void CChannel::GateChanged() {
    if (!initialised_ || gateNotices_ == GateNotices::Held) return;
    BuildBackground();
    RedrawChannel();
}

void CChannel::SetGateVisible(int gate, bool on) {
    if (!initialised_) return;
    gates_[gate & 1].visible = on;
    gateObjs_[gate & 1].SetVisible(on);
}

void CChannel::SetGateStart(int gate, float mm) {
    gates_[gate & 1].start = mm;
    gateObjs_[gate & 1].SetStart(mm);
}

void CChannel::SetGateWidth(int gate, float mm) {
    gates_[gate & 1].width = mm;
    gateObjs_[gate & 1].SetWidth(mm);
}

void CChannel::SetGateThreshold(int gate, std::int16_t percent) {
    gates_[gate & 1].threshold = percent;
    gateObjs_[gate & 1].SetThreshold(percent);
}

std::int16_t CChannel::ProbeAngle() const { return engine_.Probe().ProbeAngle(); }

void CChannel::SetProbeAngle(std::int16_t degrees) { (void)engine_.Probe().SetProbeAngle(degrees); }

void CChannel::SetCurvature(float diameter, float thickness) { engine_.Probe().SetCurvature(diameter, thickness); }

// Under the lock while acquiring: the trace is the worker's.
ascan::MeasurementScene CChannel::Scene() const {
    ascan::MeasurementScene scene;
    scene.trace = {path_.Trace(), path_.TraceDisplayMode(), tofd_.load()};
    scene.gateA = gateObjs_[0].Window();
    scene.gateB = gateObjs_[1].Window();
    scene.timebase = {geometry_.usVelocity, geometry_.range, geometry_.displayDelay, geometry_.probeDelay,
                      ascan::Transmission::PulseEcho};
    scene.dacMode = dacMode_;
    scene.dacPointCount = curves_.dacPointCount;
    scene.dacCurve = curves_.DacCurve();
    scene.readoutGates = readoutGates_;
    scene.data = IsAcquiring() || path_.HasHostData() ? ascan::TraceData::Available : ascan::TraceData::None;
    return scene;
}

Changed CChannel::GetMeasurement(std::int16_t code, float& result, std::int32_t& errorFlag) {
    ascan::MeasurementOutcome outcome;
    {
        auto lock = Lock();
        engine_.SetReadoutFormat(SharedReadout::Format());  // the process's, whoever set it last
        outcome = engine_.GetMeasurement(code, Scene());
    }
    if (outcome.errorFlag) errorFlag = *outcome.errorFlag;
    if (outcome.result) result = *outcome.result;
    // Codes 1 to 19 that measured, not a measurement that found no data.
    if (outcome.redraw == ascan::Redraw::Yes) RedrawChannel();
    return outcome.readoutRefreshed ? Changed::Yes : Changed::No;
}

std::array<std::string, 8> CChannel::ReadoutTexts() const {
    auto lock = Lock();
    return engine_.ReadoutTexts();
}

bool CChannel::GetLogic(std::int16_t gate, std::int16_t logicMode) {
    auto lock = Lock();
    return engine_.GetLogic(gate, logicMode, Scene());
}

void CChannel::MeasOff() {
    {
        auto lock = Lock();
        engine_.MeasOff();
    }
    RedrawChannel();
}

// --- mouse ------------------------------------------------------------------------------

void CChannel::OnMouseMove(int x, int y) {
    if (displayMode_ == kSpectrum) {
        if (measurement_.TakePassOn() || !measurement_.Armed()) return;
        ascan::CursorOnLine at;
        {
            auto lock = Lock();
            at = measurement_.Follow(x, fft_, Band(), marks_);
        }
        if (owner_) owner_->ChannelFFTFollow(index_, x, at);
        return;
    }
    if (gateMouse_.Dragging()) {
        const auto bar = gateMouse_.Track(gateObjs_, x, y);
        if (!bar) return;
        dragPreview_ = ascan::GateBar{true, bar->startColumn, bar->endColumn, bar->row};
        BuildBackground();
        RedrawChannel();
        return;
    }
    if (const auto cursor = gateMouse_.Hover(gateObjs_, x, y)) cursor_ = *cursor;
}

void CChannel::OnLButtonDown(int x, int y) {
    if (displayMode_ == kSpectrum || !gateMouse_.Press(gateObjs_, x, y)) return;
    OnMouseMove(x, y);
}

// The gate stays as it is: the host applies the values it is told, and a bar that moves
// rebuilds the picture without the outline.
bool CChannel::OnLButtonUp(int x, int y) {
    if (displayMode_ == kSpectrum) {
        AbandonDrag();
        if (!measurement_.Armed()) return true;
        std::optional<ascan::FFTResult> result;
        {
            auto lock = Lock();
            result = measurement_.Click(x, y, fft_, Band(), marks_);
        }
        if (!result) {
            RedrawChannel();
            return true;
        }
        if (!measurement_.Finish(*result, [this] { RedrawChannel(); },
                                 [this](const ascan::FFTResult& r) { return ReportFFT(r); }))
            return false;
        if (!measurement_.Armed()) EndFFTClicks();  // else the host's handler started the next
        return true;
    }
    const auto drop = gateMouse_.Release(gateObjs_, x, y);
    if (!drop) return true;
    dragPreview_.reset();
    if (drop->values && owner_ &&
        !owner_->ChannelGateMoved({static_cast<std::int16_t>(index_), static_cast<std::int16_t>(drop->gate),
                                   drop->values->start, drop->values->width, drop->values->threshold}))
        return false;
    // Values that leave the bar where it was rebuild nothing: the outline goes here.
    if (outlineDrawn_) {
        BuildBackground();
        RedrawChannel();
    }
    return true;
}

// A release that cannot drop the drag (the host changed the view, the shown channel or its
// display under it) ends it without moving the gate, so no later move drags an outline
// with the button up.
void CChannel::AbandonDrag() {
    if (!gateMouse_.Dragging()) return;
    gateMouse_.Cancel();
    dragPreview_.reset();
    BuildBackground();
    RedrawChannel();
}

void CChannel::ResetMouse() {
    measurement_ = ascan::FFTMeasurement();
    gateMouse_ = ascan::GateMouse();
    dragPreview_.reset();
    cursor_ = ascan::CursorShape::Arrow;
}

// As the single control does: a right click cancels the measurement, reported twice. A
// handler that starts the next measurement at either report ends the cancel there: the
// next one keeps its cursor and label.
bool CChannel::OnRButtonUp() {
    if (!measurement_.Armed() || displayMode_ != kSpectrum) return true;
    measurement_.Cancel();
    if (!ClearFFTMarks()) return false;
    if (measurement_.Armed()) return true;
    if (!ReportFFT(ascan::FFTMeasurement::kCancelled)) return false;
    if (!measurement_.Armed()) EndFFTClicks();
    return true;
}

}  // namespace controls::multiascan
