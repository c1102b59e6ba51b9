/*
 * Turns a trace and its gates into measurement values and readout texts. GetMeasurement clears the
 * markers, refreshes the readout for the gates named in the scene, then lets Measure handle codes
 * 1 to 19. Those are gate A's position and amplitude kinds (1–6), the same kinds for gate B
 * (7–12), A-to-B differences (13–16), the B-to-A amplitude ratio (17), and the DAC comparison
 * (18–19). Position and Amplitude choose the gate search by measMode_, and each successful code
 * leaves markers_ on the trace points it used.
 */
#include "controls/ascan/engine/MeasurementEngine.h"

#include <cmath>

#include "controls/ascan/engine/GateEvaluation.h"
#include "platform/base/RegionalNumbers.h"

namespace controls::ascan {

namespace {

bool IsRF(const GateWindow& g) { return g.scale == ThresholdScale::RF; }

bool Saturated(int p, const GateWindow& g) { return p == kSaturated || (IsRF(g) && p == 0); }

// 0, or the error flag an amplitude earns: saturated or invalid, then no signal.
std::int32_t AmplitudeFlag(int p, const GateWindow& g) {
    // Saturated or invalid is checked before no signal.
    if (p < 0 || Saturated(p, g)) return meas::kSaturated;
    if (p == (IsRF(g) ? kRFZero : 0)) return meas::kNoSignal;
    return meas::kOk;
}

double HalfScale(int p, const GateWindow& g) { return HalfScaleAmplitude(p, g.scale); }

// A threshold on the zero line (0 %) is no reference for a dB value: the ratio to it
// is infinite (rectified) or undefined (RF), which would pass as a measured value.
bool ThresholdOnZero(const GateWindow& g) { return g.level == (IsRF(g) ? kRFZero : 0); }

// An RF sample is measured from 511 on its own side of the zero line. For example, a rectified
// sample of 400 against a threshold of 200 gives 6.02 dB.
double DbAgainstThreshold(int p, const GateWindow& g) {
    const double v = g.level;
    if (!IsRF(g)) return 20 * std::log10(p / v);
    if (v > kRFZero) return 20 * std::log10((p - 511.0) / (v - 511.0));
    return 20 * std::log10((511.0 - p) / (511.0 - v));
}

double Percent(int p, const GateWindow& g) {
    // A rectified sample is measured against 511, and an RF sample against 256 on its side. For
    // example, a rectified 255 gives 49.9 %.
    if (!IsRF(g)) return p * 100.0 / 511.0;
    return p > kRFZero ? (p - 511.0) * 100.0 / 256.0 : (511.0 - p) * 100.0 / 256.0;
}

std::string Db(double value) { return platform::FormatForUser("%03.1f dB", {value}); }

MeasurementOutcome Fail(std::int32_t flag) {
    MeasurementOutcome out;
    out.errorFlag = flag;
    return out;
}

}  // namespace

MeasurementEngine::Located MeasurementEngine::Position(const GateWindow& gate, const TraceView& trace) const {
    auto crossing = [&] {
        const auto e = EvaluateGate(gate, trace, kCrossing);
        return Located{e.crossing, e.dx, e.dy};
    };
    // Modes 0 and 2 use the crossing. Mode 1 uses the maximum and mode 3 the first peak, and a
    // saturated peak in either falls back to the crossing. Any other mode gives an empty Located.
    switch (measMode_) {
    case 0:
    case 2:
        return crossing();
    case 1:
    case 3: {
        const auto e = EvaluateGate(gate, trace, measMode_ == 1 ? kMaximum : kFirstPeak);
        if (Saturated(e.amplitude, gate)) return crossing();
        return Located{e.position};
    }
    default:
        return {};
    }
}

MeasurementEngine::Sampled MeasurementEngine::Amplitude(const GateWindow& gate, const TraceView& trace) const {
    // Modes 2 and above use the first peak, and the others use the maximum.
    const auto e = EvaluateGate(gate, trace, measMode_ >= 2 ? kFirstPeak : kMaximum);
    return {e.amplitude, e.position};
}

void MeasurementEngine::RefreshReadout(const MeasurementScene& scene) {
    const GateWindow* gates[2] = {&scene.gateA, &scene.gateB};
    for (int g = 0; g < 2; ++g) {
        // Bit g of readoutGates selects the gate. Each gate owns four texts: amplitude, path,
        // depth and surface distance.
        if (!(scene.readoutGates & (1u << g))) continue;
        const GateWindow& gate = *gates[g];
        std::string* t = &texts_[4 * g];
        const Located at = Position(gate, scene.trace);
        if (at.column < 0) {
            t[1] = t[2] = t[3] = "< Thr";
        } else {
            const double s = scene.timebase.PathOfColumn(at.column);
            t[1] = format_.Format(s);
            t[2] = format_.Format(probe_.Depth(s));
            t[3] = format_.Format(probe_.SurfaceDistance(s));
        }
        const int p = Amplitude(gate, scene.trace).amplitude;
        const std::int32_t flag = AmplitudeFlag(p, gate);
        // Saturation is checked first, then no signal or a threshold on zero.
        t[0] = flag == meas::kSaturated                              ? "> 200%"
               : flag == meas::kNoSignal || ThresholdOnZero(gate) ? "No Sig"
                                                                  : Db(DbAgainstThreshold(p, gate));
    }
}

MeasurementOutcome MeasurementEngine::GetMeasurement(std::int16_t code, const MeasurementScene& scene) {
    // With no data, the call returns before markers_ is cleared, so the previous markers remain.
    if (scene.data == TraceData::None) return Fail(meas::kNoData);
    markers_ = {};
    bool refreshed = false;
    if (scene.readoutGates != 0) {
        RefreshReadout(scene);
        refreshed = true;
    }
    MeasurementOutcome out;
    // Code 0 only refreshes the readout.
    if (code == 0) {
        out.readoutRefreshed = refreshed;
        return out;
    }
    if (code < 0 || code > 19) {
        out = Fail(meas::kUnknownCode);
        out.readoutRefreshed = refreshed;
        return out;
    }
    out = Measure(code, scene);
    // Every measured code asks for a redraw, failures included.
    out.redraw = Redraw::Yes;
    out.readoutRefreshed = refreshed;
    return out;
}

MeasurementOutcome MeasurementEngine::Measure(int code, const MeasurementScene& scene) {
    const TraceView& trace = scene.trace;
    const ScreenTimebase& tb = scene.timebase;
    auto pointOf = [&](int column) { return column < 0 ? -1 : ColumnToPoint(column, trace.Count(), trace.tofd); };
    auto success = [](double value) {
        MeasurementOutcome out;
        out.result = static_cast<float>(value);
        out.errorFlag = meas::kOk;
        return out;
    };

    if (code <= 12) {
        // For example, code 9 selects gate B with kind 3, the depth.
        const GateWindow& gate = code <= 6 ? scene.gateA : scene.gateB;
        const int kind = code <= 6 ? code : code - 6;
        if (!gate.visible) return Fail(meas::kGateOff);
        if (kind <= 4) {
            const Located at = Position(gate, trace);
            if (at.column < 0) return Fail(meas::kNoPosition);
            const double s = tb.PathOfColumn(at.column);
            const double value = kind == 1   ? tb.TimeOfColumn(at.column)
                                 : kind == 2 ? s
                                 : kind == 3 ? probe_.Depth(s)
                                             : probe_.SurfaceDistance(s);
            markers_[0] = {pointOf(at.column), at.dx, at.dy};
            return success(value);
        }
        const Sampled a = Amplitude(gate, trace);
        if (const auto flag = AmplitudeFlag(a.amplitude, gate)) return Fail(flag);
        // A threshold on zero fails only the dB kind. Percent is still given.
        if (kind == 5 && ThresholdOnZero(gate)) return Fail(meas::kNoSignal);
        markers_[0] = {pointOf(a.column)};
        return success(kind == 5 ? DbAgainstThreshold(a.amplitude, gate) : Percent(a.amplitude, gate));
    }

    if (code <= 17) {
        if (!scene.gateA.visible || !scene.gateB.visible) return Fail(meas::kGateOff);
        if (code == 17) {
            const Sampled b = Amplitude(scene.gateB, trace);
            if (const auto flag = AmplitudeFlag(b.amplitude, scene.gateB)) return Fail(flag);
            const Sampled a = Amplitude(scene.gateA, trace);
            if (const auto flag = AmplitudeFlag(a.amplitude, scene.gateA)) return Fail(flag);
            markers_ = {MeasurementMarker{pointOf(a.column)}, MeasurementMarker{pointOf(b.column)}};
            // For example, half-scale amplitudes of 400 in B and 200 in A give 6.02 dB.
            return success(20 * std::log10(HalfScale(b.amplitude, scene.gateB) / HalfScale(a.amplitude, scene.gateA)));
        }
        const Located a = Position(scene.gateA, trace);
        const Located b = Position(scene.gateB, trace);
        if (a.column < 0 || b.column < 0) return Fail(meas::kNoPosition);
        const double sA = tb.PathOfColumn(a.column), sB = tb.PathOfColumn(b.column);
        const int dx = b.column - a.column;
        // Code 13 divides the column difference by the path speed, code 14 scales it by the range,
        // and codes 15 and 16 take the difference in depth and in surface distance.
        const double value = code == 13   ? dx * tb.range / (static_cast<double>(tb.PathSpeed()) * 399.0)
                             : code == 14 ? dx * tb.range / 399.0
                             : code == 15 ? probe_.Depth(sB) - probe_.Depth(sA)
                                          : probe_.SurfaceDistance(sB) - probe_.SurfaceDistance(sA);
        markers_ = {MeasurementMarker{pointOf(a.column), a.dx, a.dy}, MeasurementMarker{pointOf(b.column), b.dx, b.dy}};
        return success(value);
    }

    // 18 and 19: the amplitude against the DAC curve at its column.
    const GateWindow& gate = code == 18 ? scene.gateA : scene.gateB;
    if (!gate.visible) return Fail(meas::kGateOff);
    // DAC modes 0, 2 and 6, fewer than two DAC points, and a missing curve all fail with kGateOff.
    if (scene.dacMode == 0 || scene.dacMode == 2 || scene.dacMode == 6 || scene.dacPointCount < 2 ||
        scene.dacCurve == nullptr)
        return Fail(meas::kGateOff);
    const Sampled a = Amplitude(gate, trace);
    if (const auto flag = AmplitudeFlag(a.amplitude, gate)) return Fail(flag);
    markers_[0] = {pointOf(a.column)};
    return success(DbAgainstCurve(HalfScale(a.amplitude, gate), *scene.dacCurve, a.column));
}

bool MeasurementEngine::GetLogic(std::int16_t gateIndex, std::int16_t logicMode, const MeasurementScene& scene) const {
    // An invalid gate index or logic mode gives false.
    if (gateIndex != 0 && gateIndex != 1) return false;
    if (logicMode != 1 && logicMode != 2) return false;
    const auto e = EvaluateGate(gateIndex == 0 ? scene.gateA : scene.gateB, scene.trace, kCrossing);
    // Mode 1 is true when the gate has a crossing, and mode 2 when it has none.
    return (e.crossing >= 0) == (logicMode == 1);
}

}  // namespace controls::ascan
