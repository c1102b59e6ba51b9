// The DAC curve, TCG table, reference curves and dB-per-mm recording of one channel.
// The point lists live on the user-interface thread; what a shot and the picture read
// is swapped in under the channel's lock. Events go to the control with the channel's
// index and wait for the host's answer.
#include "controls/multiascan/CChannel.h"

#include <algorithm>
#include <vector>

#include "controls/ascan/engine/GateEvaluation.h"
#include "platform/com/LentMemory.h"

namespace controls::multiascan {
namespace {

namespace ascan = controls::ascan;
using ascan::DACPoint;
using ascan::DacCurves;

// The host's records, 12 bytes each; empty for none.
void WriteRecords(std::span<const DACPoint> points, std::span<std::byte> records) {
    if (records.size() < points.size() * DACPoint::kBytes) return;
    for (std::size_t i = 0; i < points.size(); ++i) points[i].WriteTo(records.data() + i * DACPoint::kBytes);
}

}  // namespace

ascan::ScreenTimebase CChannel::CurveTimebase() const {
    return {geometry_.usVelocity, geometry_.range, geometry_.displayDelay, geometry_.probeDelay,
            ascan::Transmission::PulseEcho};
}

bool CChannel::RaiseDbmmChange(int count) {
    std::intptr_t answer = 0;
    if (owner_ && !owner_->ChannelDBMMChange(index_, count, answer)) return false;
    // An answer that names no lent list gets nothing: the host's handler has no caller
    // to hear an error.
    if (count > 0) WriteRecords(dac_.Points(DacCurves::kDac), platform::AnsweredLent(answer, DacCurves::kMaxPoints * DACPoint::kBytes));
    return true;
}

// A curve of fewer than two points leaves what was drawn and applied.
bool CChannel::RebuildCurve(int curve) {
    const bool dacList = curve == DacCurves::kDac;
    if (dacList && dac_.DbmmOn()) {
        dac_.BuildDbmmPoints(CurveTimebase());
        if (!RaiseDbmmChange(DacCurves::kMaxPoints)) return false;
    }
    // The curve of the points and the window the host's handler left: one that put a
    // range or ended recording there has built its own, which this one must not undo.
    const auto built = dac_.BuildCurve(curve, CurveTimebase());
    auto lock = Lock();
    curves_.dacPointCount = dac_.PointCount();
    if (!built) return true;
    curves_.curves[static_cast<std::size_t>(curve)] = *built;
    if (dacList) curves_.tcg = dac_.BuildTcg(*built);
    return true;
}

// A mode already set shows nothing new: no rebuild, no repaint.
void CChannel::SetDACMode(std::int16_t mode) {
    if (mode == dacMode_) return;
    dacMode_ = mode;
    BuildBackground();
    RedrawChannel();
}

void CChannel::SetCurveMode(std::int16_t mode) {
    if (mode == curveMode_) return;
    curveMode_ = mode;
    BuildBackground();
    RedrawChannel();
}

bool CChannel::CurveVisible(int curve) const {
    return curve >= 0 && curve < DacCurves::kCurveCount && curveVisible_[static_cast<std::size_t>(curve)];
}

void CChannel::SetCurveVisible(int curve, bool on) {
    if (curve >= 0 && curve < DacCurves::kCurveCount) curveVisible_[static_cast<std::size_t>(curve)] = on;
}

bool CChannel::AddDACPoint(float gain, std::span<std::byte> points) {
    ascan::DacEcho echo;
    echo.gateVisible = gateObjs_[0].IsVisible();
    echo.acquiring = IsAcquiring();
    echo.dacMode = dacMode_;
    echo.displayMode = displayMode_;
    {
        auto lock = Lock();
        const ascan::TraceView trace{path_.Trace(), path_.TraceDisplayMode(), tofd_.load()};
        const auto found = ascan::EvaluateGate(gateObjs_[0].Window(), trace, ascan::kCrossing | ascan::kMaximum);
        echo.amplitude = found.amplitude;
        echo.column = found.position;
    }
    const bool added = dac_.AddPoint(gain, echo, CurveTimebase());
    if (added) {
        WriteRecords(dac_.Points(DacCurves::kDac), points);
        if (!RebuildCurve(DacCurves::kDac)) return true;
    }
    BuildBackground();
    RedrawChannel();
    return added;
}

void CChannel::DelDACPoint() {
    if (dac_.DeletePoint() && dac_.DbmmOn()) {
        dac_.SetDbmm(0.0f);
        const auto points = dac_.Points(DacCurves::kDac);
        const std::vector<DACPoint> left(points.begin(), points.end());
        float gain = left.empty() ? 0.0f : left.front().gain;  // kept when the host does not answer
        if (owner_ && !owner_->ChannelDBMMCancelled(index_, gain)) return;
        // The answer is for the points the host heard of, not for a list its handler
        // loaded or started recording meanwhile.
        if (std::ranges::equal(dac_.Points(DacCurves::kDac), left)) dac_.SetGainOfAll(gain);
    }
    if (!RebuildCurve(DacCurves::kDac)) return;
    BuildBackground();
    RedrawChannel();
}

void CChannel::SetCurveMileStones(int curve, int count, std::span<const std::byte> points) {
    const bool valid = curve >= 0 && curve < DacCurves::kCurveCount && count >= 0 && count <= DacCurves::kMaxPoints &&
                       points.size() >= static_cast<std::size_t>(count) * DACPoint::kBytes;
    if (valid) {
        std::vector<DACPoint> list;
        for (int i = 0; i < count; ++i) list.push_back(DACPoint::ReadFrom(points.data() + i * DACPoint::kBytes));
        if (dac_.Load(curve, list)) {
            if (const auto dbmm = DacCurves::SavedDbmm(curve, list)) return SetDBMM(*dbmm);
            dac_.SetDbmm(0.0f);
            if (!RebuildCurve(curve)) return;
        }
    }
    BuildBackground();
    RedrawChannel();
}

std::int16_t CChannel::GetDacArray(std::span<std::int16_t> out) const {
    auto lock = Lock();
    const auto& curve = curves_.curves[DacCurves::kDac];
    std::copy_n(curve.begin(), std::min(out.size(), curve.size()), out.begin());
    return static_cast<std::int16_t>(curve.size());
}

void CChannel::ClearCurvePoints() {
    dac_.SetPointCount(0);
    dac_.SetDbmm(0.0f);
    {
        auto lock = Lock();
        curves_.dacPointCount = 0;
    }
    BuildBackground();
    RedrawChannel();
}

// On: the 40 attenuation points go to the host while the curve is built, and the
// host hears of them once more afterwards. Off: the host hears the list is empty.
void CChannel::SetDBMM(float dbPerMm) {
    // Unlike the single A-scan control, the threshold itself already records.
    const bool on = dbPerMm >= DacCurves::kDbmmOn;
    if (!on) {
        dac_.SetDbmm(0.0f);
        dac_.SetPointCount(0);
        {
            auto lock = Lock();
            curves_.dacPointCount = 0;
        }
        if (!RaiseDbmmChange(0)) return;
    } else {
        dac_.SetDbmm(dbPerMm);
        dac_.SetPointCount(DacCurves::kMaxPoints);
        if (!RebuildCurve(DacCurves::kDac)) return;
    }
    BuildBackground();
    RedrawChannel();
    // Only while recording still runs as this put started it: a handler may have ended it.
    if (on && dac_.DbmmOn()) {
        std::intptr_t unused = 0;
        if (owner_ && !owner_->ChannelDBMMChange(index_, DacCurves::kMaxPoints, unused)) return;
    }
}

}  // namespace controls::multiascan
