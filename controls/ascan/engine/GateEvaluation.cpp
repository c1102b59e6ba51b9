/*
 * Converts between screen columns and trace points and maps samples to rows and amplitudes.
 * EvaluateGate clamps the gate to the screen and to the trace, then runs the searches its flags
 * select over those points. The crossing offset needs both neighbouring points, so it is computed
 * only past the first point.
 */
#include "controls/ascan/engine/GateEvaluation.h"

#include <algorithm>
#include <cmath>

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

namespace {

// A trace with fewer than kScreenColumns points, or a TOFD trace, is scaled.
bool Scaled(int pointCount, bool tofd) { return pointCount < kScreenColumns || tofd; }

// The exact place where the segment from point j - 1 to j meets the threshold row,
// relative to point j.
void CrossingOffset(const GateWindow& gate, const TraceView& trace, int j, GateEvaluation& out) {
    const int n = trace.Count();
    const int m = PointToColumn(j - 1, n, trace.tofd);
    const int l = PointToColumn(j, n, trace.tofd);
    const int yp = SampleRow(trace.points[j - 1], gate.scale);
    const int yj = SampleRow(trace.points[j], gate.scale);
    const int yt = SampleRow(gate.level, gate.scale);
    out.dy = yt - yj;
    // Two points on one column, or on one row, have no single crossing: the marker
    // then sits on the threshold line at the point's column.
    if (l == m || yj == yp) {
        out.dx = 0;
        return;
    }
    const double slope = static_cast<double>(yj - yp) / (l - m);
    // Solves the line through (m, yp) and (l, yj) for row yt. For example, with m = 10, yp = 100,
    // l = 11, yj = 80 and yt = 95, the slope is -20 and x = 10.25, which gives 10, so dx = -1.
    const int xc = RoundHalfAway((yt - (yp - m * slope)) / slope);
    out.dx = xc - l;
}

}  // namespace

int ColumnToPoint(int column, int pointCount, bool tofd) {
    if (!Scaled(pointCount, tofd)) return column;
    // For example, with 200 points, column 399 gives point 199 and column 200 gives 99.75, which
    // becomes 100.
    return RoundHalfAway(static_cast<double>(column) * (pointCount - 1) / 399.0);
}

int PointToColumn(int point, int pointCount, bool tofd) {
    if (!Scaled(pointCount, tofd)) return point;
    // A single point would divide by zero.
    if (pointCount <= 1) return 0;
    // For example, point 100 of 200 gives 200.50…, which becomes column 201.
    return RoundHalfAway(static_cast<double>(point) * 399.0 / (pointCount - 1));
}

int SampleRow(int sample, ThresholdScale scale) {
    return scale == ThresholdScale::RF ? RFRow(sample) : RectifiedRow(sample);
}

double HalfScaleAmplitude(int sample, ThresholdScale scale) {
    if (scale != ThresholdScale::RF) return sample;
    return sample > kRFZero ? 2.0 * (sample - kRFZero) : 2.0 * (kRFZero - sample);
}

double DbAgainstCurve(double amplitude, const ScreenCurve& curve, int column) {
    // The column is clamped to the curve's entries.
    return 20 * std::log10(amplitude / curve[static_cast<std::size_t>(std::clamp(column, 0, kScreenColumns - 1))]);
}

GateEvaluation EvaluateGate(const GateWindow& gate, const TraceView& trace, unsigned flags) {
    GateEvaluation out;
    if (gate.startColumn >= 399 || gate.endColumn <= 0 || !gate.visible) return out;
    const int n = trace.Count();
    if (n == 0) return out;
    const int first = std::max(ColumnToPoint(std::max(gate.startColumn, 0), n, trace.tofd), 0);
    const int last = std::min(ColumnToPoint(std::min(gate.endColumn, 399), n, trace.tofd), n - 1);
    const auto& t = trace.points;
    const bool rf = gate.scale == ThresholdScale::RF;
    const bool downwards = rf && gate.level < kRFZero;

    if (flags & kCrossing) {
        for (int j = first; j <= last; ++j) {
            if (downwards ? t[j] <= gate.level : t[j] >= gate.level) {
                // A crossing at the first point has no previous point, so dx and dy stay 0.
                if (j > first) CrossingOffset(gate, trace, j, out);
                out.crossing = PointToColumn(j, n, trace.tofd);
                break;
            }
        }
    }
    if (flags & kMaximum) {
        // The search starts at the zero line, so only points beyond it count. If none do, the
        // amplitude is the zero-line value and the position is -1.
        int best = rf ? kRFZero : 0, at = -1;
        for (int j = first; j <= last; ++j)
            if (downwards ? t[j] < best : t[j] > best) best = t[j], at = j;
        out.amplitude = best;
        out.position = at < 0 ? -1 : PointToColumn(at, n, trace.tofd);
    }
    if (flags & kFirstPeak) {
        // Follows the rising points that meet the threshold and stops at the first point that
        // falls back. Downwards searches start from kSaturated.
        int r = downwards ? kSaturated : 0, at = -1;
        for (int j = first; j <= last; ++j) {
            const int s = t[j];
            if (downwards ? (s < r && s <= gate.level) : (s > r && s >= gate.level)) {
                r = s;
                at = j;
            } else if (at >= 0 && (downwards ? s > r : s < r)) {
                break;
            }
        }
        out.amplitude = at < 0 ? (rf ? kRFZero : 0) : r;
        out.position = at < 0 ? -1 : PointToColumn(at, n, trace.tofd);
    }
    // The offsets are kept only when the crossing is the only search requested.
    if (flags != kCrossing) out.dx = out.dy = 0;
    return out;
}

}  // namespace controls::ascan
