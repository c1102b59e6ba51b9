#include "window/ReadoutText.h"

#include <gtest/gtest.h>

namespace window {
namespace {

TEST(ReadoutTextTest, LengthDecimalsFollowRangeAndUnit) {
    struct Case { float unitFactor; float range; int decimals; };
    const Case cases[] = {{1.0f, 19.9f, 2}, {1.0f, 20.0f, 1}, {1.0f, 250.0f, 1}, {25.4f, 19.9f, 3}, {25.4f, 500.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unitFactor << " " << c.range);
        EXPECT_EQ(ReadoutText::LengthDecimals(c.unitFactor, c.range), c.decimals);
    }
}

TEST(ReadoutTextTest, TextsByCodeAndFlag) {
    struct Case { int code; float value; int flag; int decimals; const char* unit; const char* text; };
    const Case cases[] = {
        {2, 12.125f, 0, 2, "mm", "12.12 mm"},    // half to even
        {2, 12.125f, 0, 1, "mm", "12.1 mm"},
        {8, 12.0f, 0, 2, "mm", "12 mm"},         // no decimal part
        {14, 0.5f, 0, 3, "in", "0.5 in"},
        {16, 1.0625f, 0, 3, "in", "1.062 in"},  // an exact half, to even
        {1, 3.2f, 0, 2, "mm", "3.20 µs"},        // times always with two decimals
        {13, 10.0f, 0, 2, "mm", "10.00 µs"},
        {5, -3.25f, 0, 2, "mm", "-3.2 dB"},
        {6, 80.0f, 0, 2, "mm", "80.0 %"},
        {2, 12.0f, 1, 2, "mm", "<Threshold"},
        {2, 12.0f, 2, 2, "mm", ">200%"},
        {2, 12.0f, 3, 2, "mm", "No signal"},
        {2, 12.0f, 4, 2, "mm", "Not supported"},
        {2, 12.0f, 5, 2, "mm", "Not active"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " flag " << c.flag);
        EXPECT_EQ(ReadoutText::Format(c.code, c.value, c.flag, c.decimals, c.unit).value_or("(blank)"), c.text);
    }
}

TEST(ReadoutTextTest, UnknownCodesAndFlagsLeaveTheReadoutBlank) {
    EXPECT_FALSE(ReadoutText::Format(0, 1, 0, 2, "mm"));
    EXPECT_FALSE(ReadoutText::Format(20, 1, 0, 2, "mm"));
    EXPECT_FALSE(ReadoutText::Format(2, 1, 6, 2, "mm"));
    EXPECT_FALSE(ReadoutText::Format(2, 1, -1, 2, "mm"));
}

}  // namespace
}  // namespace window
