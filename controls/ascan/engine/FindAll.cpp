/*
 * Lists the echoes in a gate's span of trace points. Each run of consecutive points that meets the
 * threshold becomes one echo, keeping its first point and its extreme point. Each echo is stored
 * as a time and a dB pair, and the list stops at eight echoes to fill the sixteen slots.
 */
#include "controls/ascan/engine/FindAll.h"

#include <algorithm>
#include <cmath>

#include "controls/ascan/engine/GateEvaluation.h"

namespace controls::ascan {

namespace {

// A crossing of -1 means no echo is open.
struct Echo {
    int crossing = -1;  // trace points
    int peak = -1;
};

}  // namespace

FindAllResult FindAll(const GateWindow& gate, const TraceView& trace, int displayMode, const FindAllOptions& options) {
    FindAllResult result;
    // A hidden gate, the spectrum display and a gate lying wholly off the 0..399 columns all give
    // an empty result.
    if (!gate.visible || displayMode == vistel::Spectrum || gate.startColumn >= 399 || gate.endColumn <= 0)
        return result;
    const int n = trace.Count();
    if (n == 0) return result;
    const int first = std::max(ColumnToPoint(std::max(gate.startColumn, 0), n, trace.tofd), 0);
    const int last = std::min(ColumnToPoint(std::min(gate.endColumn, 399), n, trace.tofd), n - 1);
    const auto& t = trace.points;
    const bool rf = gate.scale == ThresholdScale::RF;
    // An RF threshold below the zero line collects points at or below it.
    const bool downwards = rf && gate.level < kRFZero;
    auto meets = [&](int s) { return downwards ? s <= gate.level : s >= gate.level; };
    auto beats = [&](int s, int best) { return downwards ? s < best : s > best; };
    const bool normalise = options.normalise == DacNormalisation::On && options.dacCurve != nullptr;

    auto record = [&](const Echo& e) {
        const int p = t[e.peak];
        // For a saturated echo, the time is taken at the crossing and the amplitude is reported as
        // 100.
        const bool saturated = downwards ? p == 0 : p >= 1022;
        const int at = options.measMode != 0 && !saturated ? e.peak : e.crossing;
        float* out = &result.values[2 * static_cast<std::size_t>(result.count)];
        out[0] = static_cast<float>(options.timebase.TimeOfColumn(PointToColumn(at, n, trace.tofd)));
        if (saturated) {
            out[1] = 100.0f;
        } else {
            const double a = HalfScaleAmplitude(p, gate.scale);
            out[1] = static_cast<float>(normalise ? DbAgainstCurve(a, *options.dacCurve,
                                                                   PointToColumn(e.peak, n, trace.tofd))
                                                  : 20 * std::log10(a / 255.0));
        }
        ++result.count;
    };

    Echo open;
    for (int j = first; j <= last && result.count < 8; ++j) {
        if (meets(t[j])) {
            if (open.crossing < 0) open = {j, j};
            else if (beats(t[j], t[open.peak])) open.peak = j;
        } else if (open.crossing >= 0) {
            record(open);
            open = {};
        }
    }
    // An echo still open at the end of the gate is recorded too.
    if (open.crossing >= 0 && result.count < 8) record(open);
    return result;
}

}  // namespace controls::ascan
