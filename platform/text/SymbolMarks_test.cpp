#include "platform/text/SymbolMarks.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

// The runs as "text" and "[symbol]", in order.
std::vector<std::string> Runs(std::string_view text) {
    std::vector<std::string> out;
    for (const MarkedRun& run : SymbolMarkedRuns(text))
        out.push_back(run.symbol ? "[" + std::string(run.text) + "]" : std::string(run.text));
    return out;
}

TEST(SymbolMarks, SplitsTextIntoPlainAndSymbolRuns) {
    const struct {
        const char* text;
        std::vector<std::string> runs;
        const char* plain;
    } cases[] = {
        {"25 _W", {"25 ", "[W]"}, "25 W"},
        {"_DT", {"", "[D]", "T"}, "DT"},
        {"_DVC(A)", {"", "[D]", "VC(A)"}, "DVC(A)"},
        {"a_b_c", {"a", "[b]", "", "[c]"}, "abc"},
        {"no marks", {"no marks"}, "no marks"},
        {"", {}, ""},
        {"end_", {"end"}, "end"},                             // nothing after the mark
        {"x_\xCE\xA9y", {"x", "[\xCE\xA9]", "y"}, "x\xCE\xA9y"},  // one whole UTF-8 character
        {"__", {"", "[_]"}, ""},                              // a mark after a mark is its character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Runs(c.text), c.runs);
        EXPECT_EQ(WithoutSymbolMarks(c.text), c.plain);
    }
}

}  // namespace
}  // namespace platform::text
