/*
 * Draws a framed two-line legend whose right edge lies 150 right of the graph frame's left edge
 * and whose top lies 80 below the frame's top. The first line is the caption with a subscript 1
 * and the module's velocity; the second is a Symbol-font letter with "s = " and the module's
 * DeltaSText. ReportListTop grows by the box height so the setup list starts lower, and the pen
 * width changed for the frame is restored.
 */
#include "reports/VelocityLegend.h"

#include <algorithm>

#include "instrument/PRModule.h"
#include "platform/base/AsciiText.h"
#include "reports/ReportNumbers.h"

namespace reports {

namespace {

using platform::print::LineEnd;

constexpr std::int32_t kVelocityLabel = 223;

std::string Trimmed(std::string_view text) {
    // A text that is empty or all spaces gives an empty result.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string VelocityLegend::Caption() const {
    if (ch_.English()) return "US Velocity";
    const std::string text = ch_.Text(kVelocityLabel);
    // Without " = " in the text, find returns npos and the whole text is trimmed.
    return Trimmed(std::string_view(text).substr(0, text.find(" = ")));
}

void VelocityLegend::PrintVelocityLegend(double left, double top) {
    const auto& module = instrument::Module();
    const int keptPen = page_.PenWidth();
    page_.SetPenWidth(1);
    const double y0 = top + 80;

    const std::string caption = Caption();
    const std::string velocity =
        General(module.DeltaSVelocity) + " " + (module.UnitText == "mm" ? "m/s" : "in/ms");
    const std::string measuring = caption + "1 = " + velocity;
    // The height covers both lines plus 6. The first line is measured as one string at full size,
    // although its "1" prints smaller.
    const double h = page_.TextHeight(module.DeltaSText) + page_.TextHeight(measuring) + 6;
    state_.ReportListTop = static_cast<float>(state_.ReportListTop + h);
    const double w = std::max(page_.TextWidth(module.DeltaSText), page_.TextWidth(measuring)) + 4;
    // The box ends at left + 150, so with left 20 its right edge is at x 170.
    const double x0 = left + 150 - w;

    page_.SetCurrentX(x0 + 2);
    page_.SetCurrentY(y0 + 2);
    page_.Print(caption, LineEnd::Stay);
    const double yc = page_.CurrentY();
    // The "1" is printed 3 lower and 2 points smaller, then y returns to the caption line.
    page_.SetCurrentY(yc + 3);
    page_.SetFontSize(page_.Font().size - 2);
    page_.Print("1", LineEnd::Stay);
    page_.SetFontSize(page_.Font().size + 2);
    page_.SetCurrentY(yc);
    page_.Print(" = " + velocity, LineEnd::Next);

    page_.SetCurrentY(page_.CurrentY() + 2);
    page_.SetCurrentX(x0 + 2);
    const std::string keptName = page_.Font().name;
    page_.SetFontName("Symbol");
    page_.Print("D", LineEnd::Stay);
    page_.SetFontName(keptName);
    page_.Print("s = " + module.DeltaSText, LineEnd::Next);

    // The frame is drawn from the top-left: the top edge, then h down, w left and h up.
    page_.Line(x0, y0, x0 + w, y0);
    page_.LineBy(0, h);
    page_.LineBy(-w, 0);
    page_.LineBy(0, -h);
    page_.SetPenWidth(keptPen);
}

}  // namespace reports
