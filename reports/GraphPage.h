// The upper half of the results page: the graph frame with scale marks and grid, then
// the spectrum page in the FFT display, else legend, measured values, trace, gates,
// curves and the peak-hold note.
//   GraphPage graph(channel, state, page);
//   graph.PrintGraph();                  // state.ReportListTop: where the list begins
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace reports {

class GraphPage {
public:
    // The frame in mm, and the control's plot of 400 x 200 pixels that it stands for.
    static constexpr double kLeft = 20, kTop = 40, kRight = 170, kBottom = 115;
    static constexpr double kWidth = 150, kHeight = 75;

    GraphPage(const ReportChannel& channel, ReportState& state, platform::print::Page& page)
        : ch_(channel), state_(state), page_(page) {}

    void PrintGraph();

    // Draws the segment cut to the band top <= y <= bottom: skipped when both ends lie
    // on one side outside it, else each outer end moves along it to the band's edge.
    static void DrawInBand(platform::print::Page& page, double xa, double ya, double xb, double yb, double top,
                           double bottom);

private:
    void DrawFrame();
    void DrawTrace(bool rf);
    void DrawGate(const std::shared_ptr<instrument::PRProperty>& threshold,
                  const std::shared_ptr<instrument::PRProperty>& start,
                  const std::shared_ptr<instrument::PRProperty>& width, const char* letter, bool rf);
    void DrawCurves(bool rf);
    void DrawCurve(const std::vector<double>& values);
    void DrawPeakNote();

    const ReportChannel& ch_;
    ReportState& state_;
    platform::print::Page& page_;
};

}  // namespace reports
