/*
 * Prints the measured values as up to three text columns 35 mm apart: gate A's six values, gate
 * B's six, and the five difference values only when both gates are on. Each line is fetched from
 * the A-scan control by a code 1..19 that indexes the label and format table. The control's flag
 * picks a value, a status text or no line. Labels with "_D" go through PrintWithDelta.
 * ReportListTop then moves to 5 mm under the lowest column if that is lower.
 */
#include "reports/MeasurementLines.h"

#include <algorithm>

#include "display/AScanBinding.h"
#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "reports/ReportNumbers.h"

namespace reports {

namespace {

using platform::print::LineEnd;

enum class Format { Time, Length, Decibel, Percent };

struct Measurement {
    const char* label;
    Format format;
};

// By measurement code 1..19.
const Measurement kMeasurements[] = {
    {"T(A)", Format::Time},      {"s(A)", Format::Length},    {"t(A)", Format::Length},  {"a(A)", Format::Length},
    {"V(A)", Format::Decibel},   {"H(A)", Format::Percent},   {"T(B)", Format::Time},    {"s(B)", Format::Length},
    {"t(B)", Format::Length},    {"a(B)", Format::Length},    {"V(B)", Format::Decibel}, {"H(B)", Format::Percent},
    {"_DT", Format::Time},       {"_Ds", Format::Length},     {"_Dt", Format::Length},   {"_Da", Format::Length},
    {"_DV", Format::Decibel},    {"_DVC(A)", Format::Decibel}, {"_DVC(B)", Format::Decibel},
};

// First codes of each gate's six-line run (T, s, t, a, V, H) and the difference run 13..17; 18 and
// 19 are the curve lines.
constexpr std::int16_t kFirstCodeA = 1;
constexpr std::int16_t kFirstCodeB = 7;
constexpr std::int16_t kCurveCodeA = 18;
constexpr std::int16_t kCurveCodeB = 19;
constexpr std::int16_t kFirstDifference = 13;
constexpr std::int16_t kLastDifference = 17;
constexpr double kColumn = 35;

// Time takes 2 decimals, dB 1, percent none; only lengths follow the range-dependent decimals and
// the module's unit text.
std::string Formatted(float value, Format format, int decimals) {
    switch (format) {
        case Format::Time: return Fixed(value, 2) + " \u00B5s";
        case Format::Length: return Length(value, decimals) + " " + instrument::Module().UnitText;
        case Format::Decibel: return Fixed(value, 1) + " dB";
        case Format::Percent: return Fixed(value, 0) + " %";
    }
    return {};
}

}  // namespace

int MeasurementLines::LengthDecimals() const {
    if (instrument::Module().UnitFactor > 1) return 3;
    // Range over 200 columns: 19.5 gives 0.0975 per column, so 2 decimals; 20 gives exactly 0.1,
    // so 1.
    const float perColumn = ReportChannel::Value(ch_.dig.RangeParam()) / 200;
    return perColumn < 0.1f ? 2 : 1;
}

std::string MeasurementLines::MeasurementLine(std::int16_t code, int decimals) {
    // code must lie in 1..19; it indexes the table directly.
    const Measurement& m = kMeasurements[code - 1];
    float result = 0;
    // result is read only when the flag is 0.
    const std::int32_t flag = ch_.Control().GetMeasurement(code, result);
    switch (flag) {
        case 0: return std::string(m.label) + " = " + Formatted(result, m.format, decimals);
        case 1: return std::string(m.label) + ": <Threshold";
        case 2: return std::string(m.label) + ": >200%";
        default: return {};
    }
}

double MeasurementLines::PrintGateColumn(double x, double y, std::int16_t firstCode, std::int16_t curveCode,
                                         int decimals) {
    page_.SetCurrentX(x);
    page_.SetCurrentY(y);
    // Covers codes firstCode..firstCode + 5; an omitted line does not advance y, so the lines
    // after it move up, and x is reset because ending a line returns it to 0.
    for (std::int16_t code = firstCode; code < firstCode + 6; ++code) {
        const std::string line = MeasurementLine(code, decimals);
        if (!line.empty()) page_.Print(line, LineEnd::Next);
        page_.SetCurrentX(x);
    }
    const int mode = ReportChannel::Whole(ch_.dig.DacMode());
    // The same condition under which GraphPage draws curves; the curve label begins with "_D",
    // hence PrintWithDelta.
    if (ReportChannel::Value(ch_.dig.DacPoints()) > 1 && (mode == 1 || mode == 3 || mode == 4)) {
        const std::string line = MeasurementLine(curveCode, decimals);
        if (!line.empty()) PrintWithDelta(line, LineEnd::Next);
    }
    return page_.CurrentY();
}

void MeasurementLines::PrintMeasurements(double x, double y) {
    const int decimals = LengthDecimals();
    double lowest = y;
    const bool gateA = ReportChannel::Value(ch_.dig.ASwitch()) != 0;
    const bool gateB = ReportChannel::Value(ch_.dig.BSwitch()) != 0;
    if (gateA) {
        // Gate A takes the first column; gate B moves one column right only when A is on.
        lowest = PrintGateColumn(x, y, kFirstCodeA, kCurveCodeA, decimals);
        x += kColumn;
    }
    if (gateB) {
        lowest = std::max(lowest, PrintGateColumn(x, y, kFirstCodeB, kCurveCodeB, decimals));
        x += kColumn;
    }
    // The difference column sits right of both gate columns, starting at the same top y.
    if (gateA && gateB) {
        page_.SetCurrentX(x);
        page_.SetCurrentY(y);
        for (std::int16_t code = kFirstDifference; code <= kLastDifference; ++code) {
            const std::string line = MeasurementLine(code, decimals);
            if (!line.empty()) PrintWithDelta(line, LineEnd::Next);
            page_.SetCurrentX(x);
        }
        lowest = std::max(lowest, page_.CurrentY());
    }
    // Only lowers ReportListTop: with no gates, 120 + 5 stays at the graph's 125.
    const double bottom = lowest + 5;
    if (bottom > state_.ReportListTop) state_.ReportListTop = static_cast<float>(bottom);
}

void MeasurementLines::PrintWithDelta(std::string_view text, LineEnd end) {
    std::string_view rest = text;
    // Each pass prints the text before the next "_D" in the current font or, when "_D" is at the
    // front, its Delta; then the search restarts on the rest.
    for (std::size_t at = rest.find("_D"); at != std::string_view::npos; at = rest.find("_D")) {
        if (at > 0) {
            page_.Print(rest.substr(0, at), LineEnd::Stay);
            rest.remove_prefix(at);
            continue;
        }
        // The Symbol font must be set in the report state before any Delta prints; otherwise an
        // ObjectNotSet automation error is thrown.
        if (!state_.ReportSymbolFont) throw platform::AutomationError(platform::err::ObjectNotSet);
        const platform::print::PageFont textFont = page_.Font();
        platform::print::PageFont& symbol = *state_.ReportSymbolFont;
        // The shared Symbol font takes the current text's style, so a 12 pt bold line gets a 12 pt
        // bold Delta; state_.ReportSymbolFont itself is changed.
        symbol.bold = textFont.bold;
        symbol.charset = textFont.charset;
        symbol.italic = textFont.italic;
        symbol.size = textFont.size;
        symbol.strikethrough = textFont.strikethrough;
        symbol.underline = textFont.underline;
        page_.SetFont(symbol);
        // "D" in the Symbol font shows as the Delta; the text font is restored right after it.
        page_.Print("D", LineEnd::Stay);
        rest.remove_prefix(2);
        page_.SetFont(textFont);
    }
    // Whatever follows the last "_D" prints with the caller's line end.
    page_.Print(rest, end);
}

}  // namespace reports
