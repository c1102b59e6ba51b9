/*
 * Checks the read-out formatting in three ways. It checks the decimal count chosen from unit
 * factor and range. It checks the text for each kind of code and each status flag under both a
 * point and a comma separator. It checks the blank result for codes and flags outside the known
 * sets.
 */
#include "window/ReadoutText.h"

#include <gtest/gtest.h>

#include "platform/base/RegionalNumbers.h"

namespace window {
namespace {

TEST(ReadoutTextTest, LengthDecimalsFollowRangeAndUnit) {
    struct Case { float unitFactor; float range; int decimals; };
    // Any unit factor above 1 gives 3 decimals whatever the range; range 20.0 sits on the boundary
    // and gives 1.
    const Case cases[] = {{1.0f, 19.9f, 2}, {1.0f, 20.0f, 1}, {1.0f, 250.0f, 1}, {25.4f, 19.9f, 3}, {25.4f, 500.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unitFactor << " " << c.range);
        EXPECT_EQ(ReadoutText::LengthDecimals(c.unitFactor, c.range), c.decimals);
    }
}

TEST(ReadoutTextTest, TextsByCodeAndFlagWithTheUsersDecimalSeparator) {
    struct Case {
        int code; float value; int flag; int decimals; const char* unit;
        const char* point; const char* comma;
    };
    // Each case holds the expected text under a point and under a comma; the decimals field
    // matters only for length codes, since time, level and height codes use fixed decimals.
    const Case cases[] = {
        {2, 12.125f, 0, 2, "mm", "12.12 mm", "12,12 mm"},   // half to even
        {2, 12.125f, 0, 1, "mm", "12.1 mm", "12,1 mm"},
        {8, 12.0f, 0, 2, "mm", "12 mm", "12 mm"},           // no decimal part
        {14, 0.5f, 0, 3, "in", "0.5 in", "0,5 in"},         // delta-s
        {14, -3.75f, 0, 1, "mm", "-3.8 mm", "-3,8 mm"},
        {16, 1.0625f, 0, 3, "in", "1.062 in", "1,062 in"},  // an exact half, to even
        {1, 3.2f, 0, 2, "mm", "3.20 µs", "3,20 µs"},        // times always with two decimals
        {13, 10.0f, 0, 2, "mm", "10.00 µs", "10,00 µs"},
        {5, -3.25f, 0, 2, "mm", "-3.2 dB", "-3,2 dB"},
        {18, 6.0f, 0, 2, "mm", "6.0 dB", "6,0 dB"},
        {6, 80.0f, 0, 2, "mm", "80.0 %", "80,0 %"},
        {2, 12.0f, 1, 2, "mm", "<Threshold", "<Threshold"},
        {2, 12.0f, 2, 2, "mm", ">200%", ">200%"},
        {2, 12.0f, 3, 2, "mm", "No signal", "No signal"},
        {2, 12.0f, 4, 2, "mm", "Not supported", "Not supported"},
        {2, 12.0f, 5, 2, "mm", "Not active", "Not active"},
    };
    for (const char* separator : {".", ","}) {
        // The separator set here holds for this pass of the loop only, so each pass checks every
        // case under one separator.
        const platform::ScopedUserDecimalSeparator users(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " flag " << c.flag << " separator " << separator);
            // A nullopt becomes "(blank)" so it can be compared as text and shows readably in a
            // failure message.
            EXPECT_EQ(ReadoutText::Format(c.code, c.value, c.flag, c.decimals, c.unit).value_or("(blank)"),
                      *separator == '.' ? c.point : c.comma);
        }
    }
}

// Codes 0 and 20 lie just outside 1..19, and flags 6 and -1 just outside 0..5; each gives nullopt.
TEST(ReadoutTextTest, UnknownCodesAndFlagsLeaveTheReadoutBlank) {
    EXPECT_FALSE(ReadoutText::Format(0, 1, 0, 2, "mm"));
    EXPECT_FALSE(ReadoutText::Format(20, 1, 0, 2, "mm"));
    EXPECT_FALSE(ReadoutText::Format(2, 1, 6, 2, "mm"));
    EXPECT_FALSE(ReadoutText::Format(2, 1, -1, 2, "mm"));
}

}  // namespace
}  // namespace window
