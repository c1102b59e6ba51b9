/*
 * Checks the 0x00BBGGRR layout, red in the low byte, and ResolveColor. System colours become their
 * classic-scheme colour, or black for an unknown index, while plain colours keep only their low
 * three bytes.
 */
#include "platform/gfx/Color.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::gfx;

TEST(Color, RedSitsInTheLowByte) {
    EXPECT_EQ(Rgb(255, 255, 0), 0x0000FFFFu);
    // 0x12 lands in bits 0 to 7, and 0x56, blue, lands in bits 16 to 23.
    EXPECT_EQ(Rgb(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(RedOf(0x00563412u), 0x12);
    EXPECT_EQ(GreenOf(0x00563412u), 0x34);
    EXPECT_EQ(BlueOf(0x00563412u), 0x56);
}

TEST(Color, ResolvesSystemColoursAndKeepsPlainOnes) {
    struct Case {
        Color in;
        Color out;
    } cases[] = {
        {0x80000007u, colors::Black},          // menu text, the panel slots' back colour
        {0x80000005u, colors::White},          // window background
        {SystemColor(15), Rgb(212, 208, 200)},  // button face
        {0x800000FFu, colors::Black},          // no such index
        {0x0000FFFFu, colors::Yellow},
        {0x7F00FFFFu, colors::Yellow},         // unused top byte dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ResolveColor(c.in), c.out);
    }
    EXPECT_TRUE(IsSystemColor(0x80000007u));
    EXPECT_FALSE(IsSystemColor(colors::White));
}

}  // namespace
