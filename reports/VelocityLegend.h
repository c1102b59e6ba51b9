// The framed legend of the Delta-s tool under the graph's right end: the tool's own
// sound velocity and its read-out, printed while the tool is open.
//   VelocityLegend legend(channel, state, page);
//   legend.PrintVelocityLegend(20, 40);   // box ends at x 170, top at y 120
#pragma once

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace reports {

class VelocityLegend {
public:
    VelocityLegend(const ReportChannel& channel, ReportState& state, platform::print::Page& page)
        : ch_(channel), state_(state), page_(page) {}

    // `left` and `top`: the graph frame's left and top edges, in mm.
    void PrintVelocityLegend(double left, double top);

    // "US Velocity", or language text 223 up to its " = ", trimmed.
    std::string Caption() const;

private:
    const ReportChannel& ch_;
    ReportState& state_;
    platform::print::Page& page_;
};

}  // namespace reports
