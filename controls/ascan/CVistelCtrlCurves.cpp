// The DAC curve, the TCG table, the reference curves and dB-per-mm recording of the
// A-scan control. Points live on this thread; the curves and the table a shot reads
// are built aside and swapped in under the acquisition lock.
#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <vector>

#include "controls/ascan/engine/GateEvaluation.h"
#include "platform/com/LentMemory.h"

namespace controls::ascan {

namespace {

// `out` holds all 40 records or is empty (no host records).
void CopyToHost(std::span<const DACPoint> points, std::span<std::byte> out) {
    if (out.size() < points.size() * DACPoint::kBytes) return;
    for (std::size_t i = 0; i < points.size(); ++i) points[i].WriteTo(out.data() + i * DACPoint::kBytes);
}

}  // namespace

bool CVistelCtrl::BuildDACCurve() { return RebuildCurve(DacCurves::kDac); }

bool CVistelCtrl::RebuildCurve(int curve) {
    if (curve == DacCurves::kDac && dac_.DbmmOn()) {
        dac_.BuildDbmmPoints(CurrentTimebase());
        if (!RaiseDbmmChange(DacCurves::kMaxPoints)) return false;
    }
    // The curve of the points and the window the host's handler left: one that put a
    // range or ended recording there has built its own, which this one must not undo.
    const ScreenTimebase tb = CurrentTimebase();
    const std::optional<ScreenCurve> built = dac_.BuildCurve(curve, tb);
    TcgTable tcg{};
    if (built && curve == DacCurves::kDac) tcg = dac_.BuildTcg(*built);
    auto lock = acquisition_.Lock();
    curves_.dacPointCount = dac_.PointCount();
    if (!built) return true;  // fewer than 2 points: the curve and the table stay
    curves_.curves[static_cast<std::size_t>(curve)] = *built;
    if (curve == DacCurves::kDac) acquisition_.SetTcgTable(tcg);
    return true;
}

// The host may answer with lent records for the 40 points; 0 for the end of recording.
bool CVistelCtrl::RaiseDbmmChange(std::int16_t count) {
    std::intptr_t address = 0;
    // The points are the control's, not its window's: the answer gets them whatever the
    // handler did to the window; a host that let the control go gets nothing more. An
    // answer that names no lent list gets nothing: the host's handler has no caller to
    // hear an error.
    if (!FireEventHeld(vistel::event::DBMMChange, count, platform::Variant::RefAddress(address))) return false;
    if (count > 0) CopyToHost(dac_.Points(DacCurves::kDac), platform::AnsweredLent(address, DacCurves::kMaxPoints * DACPoint::kBytes));
    return true;
}

void CVistelCtrl::SetDACMode(std::int32_t mode) {
    acquisition_.SetDACMode(mode);
    Refresh();
    SetModifiedFlag();
}

void CVistelCtrl::SetCurveMode(std::int16_t mode) {
    curveMode_ = mode;
    Refresh();
    SetModifiedFlag();
}

bool CVistelCtrl::CurveVisible(std::int16_t curve) const {
    return curve >= 0 && curve < kCurveCount && curveVisible_[static_cast<std::size_t>(curve)];
}

void CVistelCtrl::SetCurveVisible(std::int16_t curve, bool on) {
    if (curve < 0 || curve >= kCurveCount) return;
    bool& flag = curveVisible_[static_cast<std::size_t>(curve)];
    if (flag == on) return;
    flag = on;
    SetModifiedFlag();
}

bool CVistelCtrl::AddDACPoint(float gain, std::span<std::byte> points) {
    DacEcho echo;
    echo.gateVisible = gates_[0].IsVisible();
    echo.acquiring = IsRunning();
    echo.dacMode = DACMode();
    echo.displayMode = DisplayMode();
    {
        auto lock = acquisition_.Lock();
        const TraceView trace{acquisition_.Trace(), acquisition_.TraceDisplayMode(), acquisition_.TOFDMode()};
        const GateEvaluation e = EvaluateGate(gates_[0].Window(), trace, kCrossing | kMaximum);
        echo.amplitude = e.amplitude;
        echo.column = e.position;
    }
    if (!dac_.AddPoint(gain, echo, CurrentTimebase())) return false;
    CopyToHost(dac_.Points(DacCurves::kDac), points);
    if (BuildDACCurve()) BuildBackground();
    return true;
}

void CVistelCtrl::DelDACPoint() {
    if (!dac_.DeletePoint()) return;
    if (dac_.DbmmOn()) {
        dac_.SetDbmm(0.0f);
        // A host that does not answer leaves the points' gain as it was.
        const auto points = dac_.Points(DacCurves::kDac);
        const std::vector<DACPoint> remaining(points.begin(), points.end());
        float gain = remaining.empty() ? 0.0f : remaining.front().gain;
        // The curve is the control's and follows the deleted point whatever the handler
        // did; the answer is for the points the host heard of, not for a list its handler
        // loaded or started recording meanwhile.
        if (!FireEventHeld(vistel::event::DBMMCancelled, platform::Variant::Ref(gain))) return;
        if (std::ranges::equal(dac_.Points(DacCurves::kDac), remaining)) dac_.SetGainOfAll(gain);
    }
    if (!BuildDACCurve()) return;
    Refresh();
}

void CVistelCtrl::SetCurveMileStones(std::int16_t curve, std::int16_t count, std::span<const std::byte> points) {
    if (curve < 0 || curve >= DacCurves::kCurveCount || count < 0 || count > DacCurves::kMaxPoints) return;
    std::vector<DACPoint> list(static_cast<std::size_t>(count));
    if (points.size() < list.size() * DACPoint::kBytes) return;
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = DACPoint::ReadFrom(points.data() + i * DACPoint::kBytes);
    if (!dac_.Load(curve, list)) return;
    if (const auto dbmm = DacCurves::SavedDbmm(curve, list)) {
        SetDBMM(*dbmm);
        return;
    }
    dac_.SetDbmm(0.0f);
    if (!RebuildCurve(curve)) return;
    Refresh();
}

void CVistelCtrl::GetDACArray(std::span<std::int16_t> out) {
    auto lock = acquisition_.Lock();
    const ScreenCurve& curve = curves_.curves[DacCurves::kDac];
    std::copy_n(curve.begin(), std::min(out.size(), curve.size()), out.begin());
}

void CVistelCtrl::ClearCurvePoints() {
    dac_.SetPointCount(0);
    dac_.SetDbmm(0.0f);
    {
        auto lock = acquisition_.Lock();
        curves_.dacPointCount = 0;
    }
    Refresh();
}

void CVistelCtrl::SetDBMM(float dbPerMm) {
    if (!(dbPerMm > DacCurves::kDbmmOn)) {
        dac_.SetDbmm(0.0f);
        dac_.SetPointCount(0);
        {
            auto lock = acquisition_.Lock();
            curves_.dacPointCount = 0;
        }
        // Last: a handler that starts recording again keeps its points.
        if (!RaiseDbmmChange(0)) return;
    } else {
        dac_.SetDbmm(dbPerMm);
        if (!BuildDACCurve()) return;
    }
    Refresh();
}

}  // namespace controls::ascan
