// Draws a shot: the background copied into the trace canvas, the trace over it as
// a polyline and, on the normal screen, the measurement markers.
//   DrawLargeTrace(background, traceCanvas, {points, mode, tofd}, markers, nullptr);
//   DrawSmallTrace(smallBackground, smallTrace, {points, mode, tofd});
#pragma once

#include <functional>

#include "controls/ascan/screen/CDibCanvas.h"
#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

// Draws a spectrum shot into the trace canvas (the background is already there).
using SpectrumPainter = std::function<void(CDibCanvas& traceCanvas)>;

void DrawLargeTrace(const CDibCanvas& background, CDibCanvas& trace, const TraceView& view,
                    const MarkerSlots& markers, const SpectrumPainter* spectrum);
void DrawSmallTrace(const CDibCanvas& background, CDibCanvas& trace, const TraceView& view);

}  // namespace controls::ascan
