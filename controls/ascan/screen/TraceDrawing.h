// Draws a shot over the background already in the canvas: the trace as a polyline
// and, on the normal screen, the measurement markers.
//   DrawLargeTrace(canvas, {points, mode, tofd}, markers, nullptr);
//   DrawSmallTrace(smallCanvas, {points, mode, tofd});
#pragma once

#include <functional>

#include "controls/ascan/screen/CDibCanvas.h"
#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

// Draws a spectrum shot into the canvas (the background is already there).
using SpectrumPainter = std::function<void(CDibCanvas& traceCanvas)>;

void DrawLargeTrace(CDibCanvas& trace, const TraceView& view, const MarkerSlots& markers,
                    const SpectrumPainter* spectrum);
void DrawSmallTrace(CDibCanvas& trace, const TraceView& view);

}  // namespace controls::ascan
