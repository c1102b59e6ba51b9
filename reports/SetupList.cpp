/*
 * Prints the setup list below the graph: a title, then sections in two columns, then the further
 * sections, and finally it ends the document. Basics and pulser both start at ReportListTop. Gate
 * A and gate B each save their first row in savedLine_, and the receiver and the alarm return to
 * it to print beside them, so the order of calls in PrintSetupList matters. A missing setting or
 * an out-of-range code throws and stops the list before EndDoc.
 */
#include "reports/SetupList.h"

#include "display/KovraDig.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "reports/ReportNumbers.h"
#include "reports/SetupListSections.h"

namespace reports {

namespace {

using platform::print::LineEnd;

constexpr int kFFTDisplay = 4;
constexpr int kRFDisplay = 3;
constexpr int kMessageRounds = 100;
constexpr const char* kReportFace = "Times New Roman";

// A leading blank comes before the unit text, as in " mm".
std::string Unit() { return " " + instrument::Module().UnitText; }

std::string GateSwitch(const ReportChannel& ch, const std::shared_ptr<instrument::PRProperty>& gate) {
    // Any nonzero gate value prints ON; Value throws when the gate setting is absent.
    return ReportChannel::Value(gate) == 0 ? ch.Pick(110, "OFF") : ch.Pick(159, "ON");
}

std::string DisplayText(const ReportChannel& ch, int display) {
    switch (display) {
        case 0: return ch.Pick(167, "FULL");
        case 1: return ch.Pick(169, "POSITIVE HAlF");
        case 2: return ch.Pick(170, "NEGATIVE HALF");
        case 3: return ch.Pick(168, "RF");
        // Every code outside 0 to 3, negatives included, prints FFT, with no language text.
        default: return "FFT";
    }
}

std::string AlarmText(const ReportChannel& ch, int logic) {
    switch (logic) {
        case 1: return ch.Pick(157, "POSITIVE");
        case 2: return ch.Pick(158, "NEGATIVE");
        // Only 1 and 2 have names; any other logic code prints OFF.
        default: return ch.Pick(110, "OFF");
    }
}

}  // namespace

void SetupList::Entry(double x, std::string_view text, LineEnd end) {
    // Sets only X. Y stays where the last entry left it, so a Stay entry and the B-column entry
    // after it share one row.
    page_.SetCurrentX(x);
    page_.Print(text, end);
}

void SetupList::Heading(double x, std::string_view text) {
    page_.SetCurrentX(x);
    page_.SetBold(true);
    page_.Print(text, LineEnd::Next);
    page_.SetBold(false);
}

void SetupList::BlankLines(int count) {
    for (int i = 0; i < count; ++i) page_.Print("", LineEnd::Next);
}

void SetupList::PrintSetupList() {
    PrintTitle();
    PrintBasics();
    PrintPulser();
    PrintGateA();
    PrintReceiver();
    PrintGateB();
    PrintAlarm();
    SetupListSections(ch_, state_, page_, *this).Print();
    // The document is ended only after the further sections have printed.
    if (!page_.EndDoc()) throw platform::PathFileAccessError();  // a PDF that could not be written says which and why
}

void SetupList::PrintTitle() {
    // The display setting is rounded half to even before the comparison, so 3.5 counts as the FFT
    // display.
    const bool fft = ReportChannel::Whole(ch_.dig.Display()) == kFFTDisplay;
    page_.SetFontName(kReportFace);
    page_.SetFontSize(22);
    page_.SetCurrentY(25);
    page_.SetCurrentX(55);
    std::string title;
    if (ch_.English())
        title = fft ? "Kovra FFT and Setup List" : "Kovra A-Scan and Setup List";
    else
        title = fft ? instrument::Module().ModelTag + " " + ch_.Text(314) : ch_.Text(310);
    page_.Print(title, LineEnd::Next);
}

void SetupList::PrintBasics() {
    const auto& dig = ch_.dig;
    page_.SetCurrentY(state_.ReportListTop);
    savedLine_ = page_.CurrentY();
    page_.SetFontSize(10);
    Heading(kLeftA, ch_.Pick(217, "BASICS:"));
    Entry(kLeftA, ch_.Pick(218, "Gain = ") + NumberItem(ReportChannel::Value(ch_.rec.Gain())) + " dB", LineEnd::Stay);
    Entry(kLeftB, ch_.Pick(219, "Range = ") + NumberItem(ReportChannel::Value(dig.RangeParam())) + Unit(),
          LineEnd::Next);
    // The RF and FFT displays print Reject as 0 without reading the setting, so a missing Reject
    // setting raises nothing there.
    const float reject =
        ReportChannel::Whole(dig.Display()) >= kRFDisplay ? 0.0f : ReportChannel::Value(dig.Reject());
    Entry(kLeftA, ch_.Pick(220, "Reject = ") + NumberItem(reject) + " %", LineEnd::Stay);
    Entry(kLeftB, ch_.Pick(221, "Display Delay = ") + NumberItem(ReportChannel::Value(dig.DisplayDelay())) + " \u00B5s",
          LineEnd::Next);
    // Any unit text other than "mm" gives in/ms.
    const char* velocityUnit = instrument::Module().UnitText == "mm" ? " m/s" : " in/ms";
    Entry(kLeftA, ch_.Pick(223, "US Velocity = ") + NumberItem(ReportChannel::Value(dig.USVelocityParam())) + velocityUnit,
          LineEnd::Next);
}

void SetupList::PrintPulser() {
    // The pulser starts at the same top row as the basics, but in the right-hand columns.
    page_.SetCurrentY(state_.ReportListTop);
    page_.SetFontSize(10);
    Heading(kRightA, ch_.Pick(119, "PULSER:"));
    const std::string mode = ReportChannel::Whole(ch_.rec.PulserMode()) == 0 ? ch_.Pick(173, "SINGLE")
                                                                             : ch_.Pick(174, "DUAL");
    Entry(kRightA, ch_.Pick(224, "Pulser Mode = ") + mode, LineEnd::Stay);
    // The English label already ends in " = "; the language text gets it appended.
    const std::string widthLabel = ch_.English() ? "Pulse Width = " : ch_.Text(312) + " = ";
    // NameAt throws before Entry runs, so nothing of this entry prints for a width code beyond the
    // table.
    Entry(kRightB, widthLabel + NameAt(ch_.pulseWidthNames, ReportChannel::Whole(ch_.pul.PulseWidth())),
          LineEnd::Next);
    // PRF ends with Stay, so the damping entry follows on the same row in the B column.
    Entry(kRightA, ch_.Pick(227, "PRF = ") + NumberItem(ReportChannel::Value(ch_.pul.PRF())) + " Hz", LineEnd::Stay);
    PrintDamping();
    Entry(kRightA, "Tuning = " + NameAt(ch_.tuningNames, ReportChannel::Whole(ch_.pul.Tuning())), LineEnd::Next);
    BlankLines(1);
}

void SetupList::PrintDamping() {
    // Only the label prints here; the name follows on the same row.
    Entry(kRightB, ch_.Pick(226, "Damping = "), LineEnd::Stay);
    // With a language library the window's messages are handled around the name. The
    // value is read after the first rounds: a change made there is the one printed.
    const bool handleMessages = !ch_.English() && ch_.processMessages;
    // The name prints in Symbol; the report face comes back after the last message rounds.
    page_.SetFontName("Symbol");
    if (handleMessages)
        for (int i = 0; i < kMessageRounds; ++i) ch_.processMessages();
    // Read between the rounds, so a report asked for from a message sees this one still Printing
    // and is refused.
    const std::string name = NameAt(ch_.dampingNames, ReportChannel::Whole(ch_.pul.Damping()));
    page_.Print(name, LineEnd::Next);
    if (handleMessages)
        for (int i = 0; i < kMessageRounds; ++i) ch_.processMessages();
    page_.SetFontName(kReportFace);
}

void SetupList::PrintGateA() {
    const auto& dig = ch_.dig;
    // Saves the row where gate A begins, so the receiver can print beside it.
    savedLine_ = page_.CurrentY();
    const bool english = ch_.English();
    Heading(kLeftA, ch_.Pick(231, "GATE A:"));
    Entry(kLeftA, ch_.Pick(232, "aSwitch = ") + GateSwitch(ch_, dig.ASwitch()), LineEnd::Stay);
    // The language labels join "a" with texts 241, 242 and 243, as gate B does with "b".
    Entry(kLeftB, (english ? "aStart = " : "a" + ch_.Text(241)) + NumberItem(ReportChannel::Value(dig.AStart())) + Unit(),
          LineEnd::Next);
    Entry(kLeftA,
          (english ? "aThreshold = " : "a" + ch_.Text(243)) + NumberItem(ReportChannel::Value(dig.AThreshold())) + " %",
          LineEnd::Stay);
    Entry(kLeftB, (english ? "aWidth = " : "a" + ch_.Text(242)) + NumberItem(ReportChannel::Value(dig.AWidth())) + Unit(),
          LineEnd::Next);
    BlankLines(2);
}

void SetupList::PrintReceiver() {
    const auto& dig = ch_.dig;
    // Goes back to gate A's first row.
    page_.SetCurrentY(savedLine_);
    Heading(kRightA, ch_.Pick(228, "RECEIVER:"));
    Entry(kRightA,
          "Frequency = " + General(ReportChannel::Value(ch_.rec.HPF())) + "-" + General(ReportChannel::Value(ch_.rec.LPF())) +
              " MHz",
          LineEnd::Next);
    const float bpf = ReportChannel::Value(ch_.rec.BPF());
    // A BPF of exactly 0 prints BB instead of a frequency.
    Entry(kRightA, bpf == 0 ? std::string("Filter = BB") : "Filter = " + General(bpf) + " MHz", LineEnd::Next);
    const int display = ReportChannel::Whole(dig.Display());
    Entry(kRightA, ch_.Pick(230, "Display = ") + DisplayText(ch_, display), LineEnd::Next);
    // Only the FFT display adds its two frequency limits as extra rows.
    if (display == kFFTDisplay) {
        Entry(kRightA, "LowFreq = " + General(ReportChannel::Value(dig.LowFFT())) + " MHz", LineEnd::Next);
        Entry(kRightA, "UpperFreq = " + General(ReportChannel::Value(dig.HighFFT())) + " MHz", LineEnd::Next);
    }
    BlankLines(1);
}

void SetupList::PrintGateB() {
    const auto& dig = ch_.dig;
    // Saves the Y where the receiver column ended, so the alarm prints beside gate B.
    savedLine_ = page_.CurrentY();
    const bool english = ch_.English();
    Heading(kLeftA, ch_.Pick(233, "GATE B:"));
    Entry(kLeftA, ch_.Pick(234, "bSwitch = ") + GateSwitch(ch_, dig.BSwitch()), LineEnd::Stay);
    Entry(kLeftB, (english ? "bStart = " : "b" + ch_.Text(241)) + NumberItem(ReportChannel::Value(dig.BStart())) + Unit(),
          LineEnd::Next);
    Entry(kLeftA,
          (english ? "bThreshold = " : "b" + ch_.Text(243)) + NumberItem(ReportChannel::Value(dig.BThreshold())) + " %",
          LineEnd::Stay);
    Entry(kLeftB, (english ? "bWidth = " : "b" + ch_.Text(242)) + NumberItem(ReportChannel::Value(dig.BWidth())) + Unit(),
          LineEnd::Next);
}

void SetupList::PrintAlarm() {
    page_.SetCurrentY(savedLine_);
    // The language heading appends ":" to text 122.
    Heading(kRightA, ch_.English() ? std::string("ALARM:") : ch_.Text(122) + ":");
    Entry(kRightA, ch_.Pick(245, "aLogic = ") + AlarmText(ch_, ch_.dig.GateLogic(0)), LineEnd::Next);
    Entry(kRightA, ch_.Pick(246, "bLogic = ") + AlarmText(ch_, ch_.dig.GateLogic(1)), LineEnd::Next);
    // Two blank lines end the alarm before the further sections.
    BlankLines(2);
}

}  // namespace reports
