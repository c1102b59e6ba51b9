#include "platform/base/AsciiText.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(AsciiText, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLower("Times New Roman 12"), "times new roman 12");
    EXPECT_EQ(AsciiLower("\xC4rger"), "\xC4rger");  // ANSI letters beyond ASCII stay
    EXPECT_EQ(AsciiUpper('q'), 'Q');
    EXPECT_EQ(AsciiUpper('@'), '@');
}

TEST(AsciiText, ComparesWithoutCase) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Value", "VALUE", true}, {"value", "Value ", false}, {"", "", true},
        {"[", "{", false},  // 0x5B and 0x7B differ by the case bit but are no letters
        {"\xE4", "\xC4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        EXPECT_EQ(EqualsAsciiNoCase(c.a, c.b), c.same);
    }
}

TEST(AsciiText, TrimsBlanksAtBothEnds) {
    EXPECT_EQ(TrimBlanks(" \t 12 5\t "), "12 5");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(TrimBlanks("\n1\n", "\n"), "1");
}

}  // namespace
}  // namespace platform
