/*
 * Prints the closing sections of the setup list through the shared SetupList helpers and the page.
 * Print runs the curve section, then the measure section, then the FFT mark block. The curve
 * section records the page's y in savedLine_, and the measure section returns to it, so the two
 * stand side by side in the left and right column pairs. The FFT block moves above the list to
 * ReportListTop minus 40 and prints each frequency as an "f" with a lowered, smaller index. Texts
 * come through ch_.Pick or ch_.Text, with English literals when ch_.English() holds.
 */
#include "reports/SetupListSections.h"

#include "display/AScanBinding.h"
#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"
#include "reports/ReportNumbers.h"
#include "reports/SetupList.h"

namespace reports {

namespace {

using platform::print::LineEnd;

constexpr int kDGSMode = 4;
constexpr int kFFTDisplay = 4;
constexpr int kRFDisplay = 3;
// A dB-per-length value at or below this prints no suffix after the mode name.
constexpr float kDBMMOff = 0.0009f;
// A mark frequency of exactly this value counts as not set, since the FFT block compares against
// it with !=.
constexpr float kMarkNotSet = -1.0f;
// The subscript font drops by this many points and regains them afterwards, so a 10-point font
// gives a 6-point index.
constexpr double kSubscriptPoints = 4;

}  // namespace

void SetupListSections::Print() {
    PrintCurveSection();
    PrintMeasureSection();
    PrintFFTMeasurements();
}

std::string SetupListSections::CurveState() const {
    // Curve value 0 is OFF and 1 is plain ON, and the RF display always shows plain ON. Any other
    // value v adds a band of 2·(v−1) dB, so 4 gives "ON ± 6dB" and 8 gives "ON ± 14dB".
    const int curve = ReportChannel::Whole(ch_.dig.DacCurve());
    if (curve == 0) return ch_.Pick(160, "OFF");
    if (curve == 1 || ReportChannel::Whole(ch_.dig.Display()) == kRFDisplay) return ch_.Pick(161, "ON");
    const std::string band = " \u00B1 " + std::to_string(2 * (curve - 1)) + "dB";
    // The banded form takes language text 159, not 161, which the plain ON uses.
    return (ch_.English() ? std::string("ON") : ch_.Text(159)) + band;
}

std::string SetupListSections::CurveModeText(int mode) {
    std::string text;
    bool suffix = false;
    // DAC and Update take the dB-per-length suffix. TCG and every other mode value print the name
    // alone.
    switch (mode) {
        case 1: text = ch_.Pick(163, "DAC"); suffix = true; break;
        case 2: text = ch_.Pick(165, "TCG"); break;
        case 3: text = ch_.Pick(166, "Update"); suffix = true; break;
        default: text = ch_.Pick(110, "OFF"); break;
    }
    if (!suffix) return text;
    // The control's DBMM is read here whenever the suffix applies, even when the value then proves
    // too small to print.
    display::AScanBinding& control = ch_.Control();
    const float dbmm = control.DBMM();
    if (dbmm <= kDBMMOff) return text;
    // With the protocol's rereadDBMMToPrint flag the value is read a second time for printing;
    // otherwise the first read is reused.
    const float shown = control.Protocol().rereadDBMMToPrint ? control.DBMM() : dbmm;
    // Length keeps at most three decimals: 0.125 prints "0.125dB/mm" and 0.1234 prints "0.123".
    // The unit is the module's UnitText, so inches give "dB/in".
    text += ", " + Length(shown, 3) + "dB/" + instrument::Module().UnitText;
    return text;
}

void SetupListSections::PrintCurveSection() {
    // Taken before the heading, so PrintMeasureSection can restart the right-hand columns on this
    // same line.
    savedLine_ = page_.CurrentY();
    const std::string heading = ch_.English()
                                    ? std::string("DAC/TCG/DGS:")
                                    : ch_.Text(163) + "/" + ch_.Text(165) + "/" + ch_.Text(164) + ":";
    list_.Heading(SetupList::kLeftA, heading);
    const int mode = ReportChannel::Whole(ch_.dig.DacMode());
    // The DGS mode replaces the mode and point-count lines with seven lines of DGS values, and
    // prints no "Rec" count.
    if (mode == kDGSMode) {
        // Without a dgs callback these lines show default-constructed values.
        const DGSReportValues dgs = ch_.dgs ? ch_.dgs() : DGSReportValues{};
        const double x = SetupList::kLeftA;
        list_.Entry(x, ch_.English() ? std::string("Mode = DGS") : ch_.Text(235) + ch_.Text(164), LineEnd::Next);
        list_.Entry(x, ch_.Pick(248, "Curve = ") + CurveState(), LineEnd::Next);
        list_.Entry(x, ch_.Pick(175, "Probe = ") + dgs.probeName, LineEnd::Next);
        list_.Entry(x, ch_.Pick(236, "Equivalent Diameter (FBH) = ") + platform::WithUserSeparator(dgs.diameter),
                    LineEnd::Next);
        list_.Entry(x, ch_.Pick(237, "Reference Attenuation = ") + NumberItem(dgs.refAtten) + " dB/m", LineEnd::Next);
        list_.Entry(x, ch_.Pick(238, "Material Attenuation = ") + NumberItem(dgs.matAtten) + " dB/m", LineEnd::Next);
        list_.Entry(x, ch_.Pick(239, "Transfer Loss = ") + NumberItem(dgs.transferLoss) + " dB", LineEnd::Next);
        return;
    }
    // Mode stays on the line so the point count follows it at kLeftB. The curve state then takes
    // the next line.
    list_.Entry(SetupList::kLeftA, ch_.Pick(235, "Mode = ") + CurveModeText(mode), LineEnd::Stay);
    list_.Entry(SetupList::kLeftB, ch_.Pick(247, "Rec = ") + NumberItem(ReportChannel::Value(ch_.dig.DacPoints())),
                LineEnd::Next);
    list_.Entry(SetupList::kLeftA, ch_.Pick(248, "Curve = ") + CurveState(), LineEnd::Next);
}

void SetupListSections::PrintMeasureSection() {
    const auto& dig = ch_.dig;
    // Returns to the curve heading's line, so the MEASURE section fills the right column pair
    // beside it.
    page_.SetCurrentY(savedLine_);
    list_.Heading(SetupList::kRightA, ch_.English() ? std::string("MEASURE:") : ch_.Text(123) + ":");
    list_.Entry(SetupList::kRightA,
                ch_.Pick(222, "Probe Delay = ") + NumberItem(ReportChannel::Value(dig.ProbeDelay())) + " \u00B5s",
                LineEnd::Stay);
    list_.Entry(SetupList::kRightB,
                (ch_.English() ? std::string("Angle = ") : ch_.Text(178) + " = ") +
                    NumberItem(ReportChannel::Value(dig.Angle())) + "\u00B0",
                LineEnd::Next);
    std::string mode;
    switch (ReportChannel::Whole(dig.MeasMode())) {
        case 0: mode = ch_.Pick(171, "FLANK"); break;
        case 1: mode = ch_.Pick(172, "TOP"); break;
        // The first-crossing variants, as the setting lists them.
        case 2: mode = ch_.Pick(171, "FLANK") + "-First"; break;
        // Any value outside 0 to 2 lands on TOP-First through the default.
        default: mode = ch_.Pick(172, "TOP") + "-First"; break;
    }
    list_.Entry(SetupList::kRightA, ch_.Pick(249, "Measuring Mode = ") + mode, LineEnd::Next);
    // The FFT display shows no measured value here; its marks are printed by PrintFFTMeasurements
    // instead.
    if (ReportChannel::Whole(dig.Display()) != kFFTDisplay) PrintMeasuredValue();
}

void SetupListSections::PrintMeasuredValue() {
    page_.SetCurrentX(SetupList::kRightA);
    const std::string& readout = instrument::Module().MeasureCaptionText;
    // With no measured value selected, the language variant joins text 115 with the caption
    // instead of printing a literal.
    if (ReportChannel::Whole(ch_.dig.MeasValue()) == 0) {
        page_.Print(ch_.English() ? std::string("Measure: OFF") : ch_.Text(115) + ch_.dig.MeasCaption(), LineEnd::Next);
        return;
    }
    const std::string caption = ch_.dig.MeasCaption();
    // A caption without '_' needs no font switch.
    if (caption.find('_') == std::string::npos) {
        page_.Print(caption + " = " + readout, LineEnd::Next);
        return;
    }
    // Each '_' prints the single character after it in the Symbol font and then restores this
    // face. For "_Ds" the loop prints "D" in Symbol, then "s" in the kept face, then the read-out.
    const std::string face = page_.Font().name;
    std::string_view rest = caption;
    for (auto at = rest.find('_'); at != std::string_view::npos;) {
        if (at > 0) page_.Print(rest.substr(0, at), LineEnd::Stay);
        page_.SetFontName("Symbol");
        page_.Print(rest.substr(at + 1, 1), LineEnd::Stay);
        page_.SetFontName(face);
        // Drops the underscore and its letter; the min keeps a trailing '_' from reaching past the
        // end.
        rest.remove_prefix(std::min(rest.size(), at + 2));
        if (rest.empty()) break;
        at = rest.find('_');
        // With no further underscore the tail is printed here, because the loop then ends without
        // another pass.
        if (at == std::string_view::npos) page_.Print(rest, LineEnd::Stay);
    }
    page_.Print(" = " + readout, LineEnd::Next);
}

void SetupListSections::PrintFFTMeasurements() {
    // Only the FFT display has marks. With none set, even the heading is skipped.
    if (ReportChannel::Whole(ch_.dig.Display()) != kFFTDisplay) return;
    const auto& marks = state_.ReportFFTMarks;
    const bool set0 = marks[0].freq != kMarkNotSet;
    const bool set1 = marks[1].freq != kMarkNotSet;
    const bool set2 = marks[2].freq != kMarkNotSet;
    if (!set0 && !set1 && !set2) return;

    // Forty above the list's top, so with ReportListTop 170 the heading sits at y 130.
    page_.SetCurrentY(state_.ReportListTop - 40);
    list_.Heading(SetupList::kLeftA, ch_.Pick(257, "FFT MEASUREMENTS:"));
    // When mark 2 is set it prints first as "fm", followed by whichever of marks 0 and 1 are set.
    // Without mark 2, two set marks print only their difference, so 5 − 2 gives "f2 - f1 = 3.0
    // MHz".
    if (set2) {
        PrintMarkLine(2, "m");
        if (set0) PrintMarkLine(0, "1");
        if (set1) PrintMarkLine(1, "2");
    } else if (set0 && set1) {
        page_.SetCurrentX(SetupList::kLeftA);
        page_.Print("f", LineEnd::Stay);
        PrintSubscript("2");
        page_.Print(" - f", LineEnd::Stay);
        PrintSubscript("1");
        page_.Print(" = " + MarkFrequency(marks[1].freq - marks[0].freq) + " MHz", LineEnd::Next);
    } else {
        // Exactly one of marks 0 and 1 is set here.
        PrintMarkLine(set0 ? 0 : 1, set0 ? "1" : "2");
    }
}

void SetupListSections::PrintMarkLine(int mark, const char* index) {
    page_.SetCurrentX(SetupList::kLeftA);
    page_.Print("f", LineEnd::Stay);
    PrintSubscript(index);
    page_.Print(" = " + MarkFrequency(state_.ReportFFTMarks[static_cast<std::size_t>(mark)].freq) + " MHz", LineEnd::Next);
}

void SetupListSections::PrintSubscript(const char* index) {
    const double y0 = page_.CurrentY();
    // The letter's height is rounded half-even before use, so the index's bottom falls on a whole
    // unit.
    const double letterHeight = platform::RoundHalfEven(page_.TextHeight("f"));
    page_.SetFontSize(page_.Font().size - kSubscriptPoints);
    const double indexHeight = page_.TextHeight(index);
    // Moves the index down so its bottom meets the letter's bottom: y0 plus the rounded letter
    // height, minus the smaller font's height.
    page_.SetCurrentY(y0 + letterHeight - indexHeight);
    page_.Print(index, LineEnd::Stay);
    page_.SetFontSize(page_.Font().size + kSubscriptPoints);
    // Size and y are restored so the text after the index continues on the letter's line.
    page_.SetCurrentY(y0);
}

}  // namespace reports
