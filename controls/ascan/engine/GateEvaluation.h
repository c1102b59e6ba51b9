// Evaluates a gate on a finished trace: the first threshold crossing, the highest
// point and the first peak, as screen columns and sample values.
//   auto e = EvaluateGate(gateA.Window(), trace, kCrossing);
//   if (e.crossing >= 0) ...;     // with e.dx, e.dy to the exact crossing
#pragma once

#include <cstdint>

#include "controls/ascan/engine/CGate.h"
#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

// What to look for; kMaximum and kFirstPeak share the amplitude and position
// results, kFirstPeak winning when both are asked.
inline constexpr unsigned kCrossing = 1;
inline constexpr unsigned kMaximum = 2;
inline constexpr unsigned kFirstPeak = 4;

struct GateEvaluation {
    int crossing = -1;   // screen column of the first crossing
    int amplitude = -1;  // sample value of the maximum or first peak
    int position = -1;   // screen column of that maximum or peak
    // From the crossing point's drawn position to where the trace meets the
    // threshold line; set only by a crossing-only evaluation.
    int dx = 0;
    int dy = 0;
};

// Screen column to trace point and back: one to one for a normal 400-point
// trace, scaled for shorter traces and the TOFD display.
int ColumnToPoint(int column, int pointCount, bool tofd);
int PointToColumn(int point, int pointCount, bool tofd);

// Row of a sample on the normal screen, by the threshold's scale.
int SampleRow(int sample, ThresholdScale scale);

// A sample's amplitude on the 0..511 scale: RF samples count twice their distance
// from the zero line.
double HalfScaleAmplitude(int sample, ThresholdScale scale);
// An amplitude on the 0..511 scale against the DAC curve's entry at `column`, in dB.
double DbAgainstCurve(double amplitude, const ScreenCurve& curve, int column);

// The caller holds the acquisition lock while the worker may fill the trace.
GateEvaluation EvaluateGate(const GateWindow& gate, const TraceView& trace, unsigned flags);

}  // namespace controls::ascan
