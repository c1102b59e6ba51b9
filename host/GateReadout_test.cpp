/*
 * Tests GateReadout against MeasuringControl, which answers GetMeasurement from a table keyed by
 * measurement code and records each code it is asked. The cases cover the order of the three
 * calls, the text for each flag, the user's decimal separator, the C library's locale not deciding
 * the separator, and a control that answers nothing.
 */
#include "host/GateReadout.h"

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/AutomationError.h"

namespace host {
namespace {

// Answers GetMeasurement from a table by code, or not at all, and records the codes asked.
class MeasuringControl final : public platform::Dispatch {
public:
    // Maps a measurement code to the result and the flag it answers with.
    std::map<std::int16_t, std::pair<float, std::int32_t>> answers;
    std::vector<std::int16_t> asked;

    // A result is written only with flag 0, and the flag is written whenever the code is in the
    // table. A code not in the table leaves both untouched.
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind, platform::Args& args) override {
        if (id != vistel::id::GetMeasurement) throw platform::AutomationError(platform::err::MemberNotSupported);
        const std::int16_t code = args.at(0).ToInt16();
        asked.push_back(code);
        if (const auto it = answers.find(code); it != answers.end()) {
            if (it->second.second == 0) args[1].Assign(it->second.first);
            args[2].Assign(it->second.second);
        }
        return {};
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

TEST(GateReadoutTest, ShowsGateAPathAndHeightAndGateBPathMeasuringGateALast) {
    MeasuringControl control;
    control.answers = {{vistel::measure::GateAPath, {12.05f, 0}},
                       {vistel::measure::GateAHeight, {41.3f, 0}},
                       {vistel::measure::GateBPath, {25.0f, 0}}};
    // 12.05 with "%.1f" gives 12.1, and 41.3 with "%.0f %%" gives "41 %".
    EXPECT_EQ(GateReadout::Poll(control), "Gate A  12.1 mm  41 %    Gate B  25.0 mm");
    // The markers of the last measurement are the ones the control draws.
    ASSERT_EQ(control.asked.size(), 3u);
    // Gate A's path must be asked last.
    EXPECT_EQ(control.asked.back(), vistel::measure::GateAPath);
}

TEST(GateReadoutTest, AFlagSaysWhyThereIsNoValue) {
    struct Case {
        std::int32_t flag;
        const char* text;
    };
    // Flag 4 and the untouched -1 both fall to the dash.
    for (const Case c : {Case{1, "no echo"}, Case{2, "saturated"}, Case{3, "no signal"}, Case{4, "-"},
                         Case{5, "no trace"}, Case{6, "gate off"}, Case{-1, "-"}}) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(GateReadout::Describe(99.0f, c.flag, "%.1f mm"), c.text);
    }
}

// The demo window shows the line: the user's separator, the numbers the control answered.
TEST(GateReadoutTest, TheLineWritesTheUsersSeparator) {
    MeasuringControl control;
    control.answers = {{vistel::measure::GateAPath, {12.05f, 0}},
                       {vistel::measure::GateAHeight, {41.3f, 0}},
                       {vistel::measure::GateBPath, {25.0f, 0}}};
    for (const auto& [separator, line] : {std::pair{",", "Gate A  12,1 mm  41 %    Gate B  25,0 mm"},
                                          std::pair{".", "Gate A  12.1 mm  41 %    Gate B  25.0 mm"}}) {
        SCOPED_TRACE(separator);
        // The separator is set only for this case and restored when the case ends.
        const platform::ScopedUserDecimalSeparator users(separator);
        EXPECT_EQ(GateReadout::Poll(control), line);
    }
}

// Run by the comma-locale test; elsewhere it skips.
TEST(GateReadoutTest, UnderACommaLocaleTheLineWritesTheUsersSeparatorNotTheCLibrarys) {
    // Runs only where the environment's own locale already gives a comma.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    EXPECT_EQ(GateReadout::Describe(12.05f, 0, "%.1f mm"), "12,1 mm");
    // With the user's separator set to a point, the line must not follow the C library's comma.
    const platform::ScopedUserDecimalSeparator point(".");
    EXPECT_EQ(GateReadout::Describe(12.05f, 0, "%.1f mm"), "12.1 mm") << "the C library's comma does not decide";
}

TEST(GateReadoutTest, AControlThatDoesNotAnswerLeavesDashes) {
    MeasuringControl control;
    // An empty table leaves every flag at -1, so all three values read as dashes.
    EXPECT_EQ(GateReadout::Poll(control), "Gate A  -  -    Gate B  -");
}

}  // namespace
}  // namespace host
