// The lower half of the results page and its title: every setting of the channel as
// labelled lines in titled sections, two sections side by side, then the end of the
// document. Texts are the language library's, or English literals without one.
//   SetupList list(channel, state, page);
//   list.PrintSetupList();              // starts at state.ReportListTop; page.EndDoc()
#pragma once

#include <string>
#include <string_view>

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace reports {

class SetupList {
public:
    // The x columns of the left and right section pairs, in mm.
    static constexpr double kLeftA = 20, kLeftB = 60, kRightA = 105, kRightB = 145;

    SetupList(const ReportChannel& channel, ReportState& state, platform::print::Page& page)
        : ch_(channel), state_(state), page_(page) {}

    // Ends the document; one that cannot be handed on raises 75.
    void PrintSetupList();

    // The page helpers the sections share: an entry printed at column x, a bold heading
    // at x, and blank lines.
    void Entry(double x, std::string_view text, platform::print::LineEnd end);
    void Heading(double x, std::string_view text);
    void BlankLines(int count);

private:
    void PrintTitle();
    void PrintBasics();
    void PrintPulser();
    void PrintGateA();
    void PrintReceiver();
    void PrintGateB();
    void PrintAlarm();
    void PrintDamping();

    const ReportChannel& ch_;
    ReportState& state_;
    platform::print::Page& page_;
    double savedLine_ = 0;
};

}  // namespace reports
