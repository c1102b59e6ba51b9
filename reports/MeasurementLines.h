// The measured values under the graph: a column for gate A, one for gate B and one for
// their differences, each line asked of the A-scan control by its measurement code.
//   MeasurementLines lines(channel, state, page);
//   lines.PrintMeasurements(20, 120);            // raises state.ReportListTop below them
//   lines.PrintWithDelta("_DT = 1.25 µs", LineEnd::Next);   // Δ in the Symbol font
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace reports {

class MeasurementLines {
public:
    MeasurementLines(const ReportChannel& channel, ReportState& state, platform::print::Page& page)
        : ch_(channel), state_(state), page_(page) {}

    void PrintMeasurements(double x, double y);
    // Prints the text at the position; each "_D" prints as a Delta in the report's
    // Symbol font, in the size and style of the text around it.
    void PrintWithDelta(std::string_view text, platform::print::LineEnd end);

    // The line of one measurement: label and value, a status text, or empty when the
    // control's flag omits the line.
    std::string MeasurementLine(std::int16_t code, int decimals);
    // The decimals of lengths: 3 in inch, else 2 below a 20 mm range, else 1.
    int LengthDecimals() const;

private:
    // One gate's column from (x, y); answers the lowest y reached.
    double PrintGateColumn(double x, double y, std::int16_t firstCode, std::int16_t curveCode, int decimals);

    const ReportChannel& ch_;
    ReportState& state_;
    platform::print::Page& page_;
};

}  // namespace reports
