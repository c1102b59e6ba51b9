// The gates and measurements of the A-scan control. The measurements read the trace
// the worker fills, so each holds the acquisition lock while it reads.
#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>

#include "controls/ascan/views/CZoomReadout.h"
#include "controls/ascan/engine/FindAll.h"

namespace controls::ascan {

// --- Gates ---------------------------------------------------------------------------------------------

void CVistelCtrl::TakeGeometry(CGate& gate) const {
    // Copies the current timebase and display mode into one gate. RF display gives an RF threshold
    // scale, and every other mode gives a rectified one.
    gate.SetVelocity(USVelocity());
    gate.SetRange(Range());
    gate.SetDisplayDelay(DisplayDelay());
    gate.SetProbeDelay(probeDelay_);
    gate.SetTTMode(TTMode() ? Transmission::Through : Transmission::PulseEcho);
    gate.SetRFMode(DisplayMode() == vistel::RF ? ThresholdScale::RF : ThresholdScale::Rectified);
}

void CVistelCtrl::GatesTakeGeometry() {
    // Applies the same geometry to each gate in gates_.
    for (CGate& gate : gates_) TakeGeometry(gate);
}

void CVistelCtrl::SetGateStart(GateIndex gate, float mm) {
    // Writes both the property copy and the live gate. SetGates later changes only the live gate,
    // so the copy keeps this value.
    gateProps_[Slot(gate)].start = mm;
    gates_[Slot(gate)].SetStart(mm);
    SetModifiedFlag();
    Refresh();
}

void CVistelCtrl::SetGateWidth(GateIndex gate, float mm) {
    gateProps_[Slot(gate)].width = mm;
    gates_[Slot(gate)].SetWidth(mm);
    SetModifiedFlag();
    Refresh();
}

void CVistelCtrl::SetGateThreshold(GateIndex gate, std::int16_t percent) {
    gateProps_[Slot(gate)].threshold = percent;
    gates_[Slot(gate)].SetThreshold(percent);
    SetModifiedFlag();
    Refresh();
}

void CVistelCtrl::SetGateVisible(GateIndex gate, bool on) {
    gateProps_[Slot(gate)].visible = on;
    gates_[Slot(gate)].SetVisible(on);
    SetModifiedFlag();
    Refresh();
}

// Reaches the gates only: the property copies keep what the host last set through
// the properties, and the stored state does not change.
void CVistelCtrl::SetGates(std::int16_t flags, const GateProperties& a, const GateProperties& b) {
    const GateProperties* values[2] = {&a, &b};
    // Bit g of flags selects gate g: 1 changes gate A only, 2 changes gate B only, 3 changes both.
    // A gate whose bit is clear keeps its current values.
    for (std::size_t g = 0; g < gates_.size(); ++g) {
        if (!(flags & (1 << g))) continue;
        gates_[g].SetVisible(values[g]->visible);
        // Visibility is set before the start, width and threshold.
        gates_[g].SetGate(values[g]->start, values[g]->width, values[g]->threshold);
    }
    Refresh();
}

// --- Measurements ---------------------------------------------------------------------------------------

void CVistelCtrl::SetMeasMode(std::int32_t mode) {
    // Marks the control modified but does not redraw.
    engine_.SetMeasMode(mode);
    SetModifiedFlag();
}

// The curvature geometry keeps the angle it was derived with until SetCurvature.
void CVistelCtrl::SetProbeAngle(std::int16_t degrees) {
    // A call that SetProbeAngle refuses leaves the modified flag alone.
    if (!engine_.Probe().SetProbeAngle(degrees)) return;
    SetModifiedFlag();
}

// Passes the new values on without marking the control modified.
void CVistelCtrl::SetCurvature(float diameter, float thickness) { engine_.Probe().SetCurvature(diameter, thickness); }

ScreenTimebase CVistelCtrl::CurrentTimebase() const {
    // Pulse-echo unless TT mode is on.
    return {USVelocity(), Range(), DisplayDelay(), probeDelay_,
            TTMode() ? Transmission::Through : Transmission::PulseEcho};
}

// Reads the live trace, so callers hold the acquisition lock, as GetMeasurement and GetLogic do.
MeasurementScene CVistelCtrl::Scene() const {
    MeasurementScene scene;
    scene.trace = {acquisition_.Trace(), acquisition_.TraceDisplayMode(), acquisition_.TOFDMode()};
    scene.gateA = gates_[0].Window();
    scene.gateB = gates_[1].Window();
    scene.timebase = CurrentTimebase();
    scene.dacMode = DACMode();
    scene.dacPointCount = curves_.dacPointCount;
    scene.dacCurve = curves_.DacCurve();
    // While zoomed the read-out shows the values of the gates it was laid out for.
    if (const CZoomReadout* readout = ZoomReadout(); readout && readout->Layout() != ReadoutLayout::NoGate)
        scene.readoutGates = static_cast<unsigned>(readout->Layout());
    // Data counts as available while running outside design time, or whenever the host has
    // supplied a trace.
    const bool live = !IsDesignTime() && IsRunning();
    scene.data = live || acquisition_.HasHostData() ? TraceData::Available : TraceData::None;
    return scene;
}

void CVistelCtrl::GetMeasurement(std::int16_t required, float& result, std::int32_t& errorFlag) {
    MeasurementOutcome outcome;
    {
        auto lock = acquisition_.Lock();
        // The scene is built and measured under one lock, so the trace cannot change between the
        // two steps.
        outcome = engine_.GetMeasurement(required, Scene());
    }
    if (outcome.readoutRefreshed && readout_) {
        std::array<std::string, 8> texts;
        {
            // The texts are copied under a second lock and shown after it is released, so the
            // read-out's drawing never holds up the worker.
            auto lock = acquisition_.Lock();
            texts = engine_.ReadoutTexts();
        }
        readout_->ShowResults(texts);
    }
    // An outcome without a value leaves the caller's errorFlag or result as it was.
    if (outcome.errorFlag) errorFlag = *outcome.errorFlag;
    if (outcome.result) result = *outcome.result;
    // So that the markers show on a still trace.
    if (outcome.redraw == Redraw::Yes) RedrawIfStill();
}

bool CVistelCtrl::GetLogic(std::int16_t gate, std::int16_t logicMode) {
    auto lock = acquisition_.Lock();
    return engine_.GetLogic(gate, logicMode, Scene());
}

std::int16_t CVistelCtrl::FindAll(std::int16_t gate, bool normalizeToDac, std::int16_t measMode,
                                  std::span<float> results) {
    FindAllOptions options;
    // Normalising needs both the request and a nonzero curve mode. A request made while curveMode_
    // is 0 measures unnormalised.
    options.normalise = normalizeToDac && curveMode_ != 0 ? DacNormalisation::On : DacNormalisation::Off;
    options.measMode = measMode;
    options.timebase = CurrentTimebase();
    FindAllResult found;
    {
        auto lock = acquisition_.Lock();
        const TraceView trace{acquisition_.Trace(), acquisition_.TraceDisplayMode(), acquisition_.TOFDMode()};
        options.dacCurve = curves_.DacCurve();
        // Gate 0 is gate A, and any other number is gate B.
        found = controls::ascan::FindAll(gates_[gate == 0 ? 0 : 1].Window(), trace, DisplayMode(), options);
    }
    if (found.count > 0) {
        // Copies no more than results can hold. The returned count may still exceed that size.
        std::copy_n(found.values.begin(), std::min(results.size(), found.values.size()), results.begin());
    }
    return found.count;
}

// Under the acquisition lock, before the host's trace is drawn.
void CVistelCtrl::TraceReplaced() { engine_.MeasOff(); }

// The redraw runs after the lock is released.
void CVistelCtrl::MeasOff() {
    {
        auto lock = acquisition_.Lock();
        engine_.MeasOff();
    }
    RedrawIfStill();
}

}  // namespace controls::ascan
