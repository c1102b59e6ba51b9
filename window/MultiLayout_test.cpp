#include "window/MultiLayout.h"

#include <gtest/gtest.h>

namespace window {
namespace {

TEST(MultiLayoutTest, TheLargeTwoChannelViewAtFifteenTwipsPerPixel) {
    // 400 x 420 pixels of control, the design buttons, a frame of 90 x 405 twips.
    const auto l = MultiLayout::Compute({6000, 6300}, {1455, 810}, {90, 405}, {19200, 10800}, 15, 15);
    EXPECT_EQ(l.controlLeft, 75);
    EXPECT_EQ(l.controlTop, 75);
    EXPECT_EQ(l.window.width - 90, 7755);
    EXPECT_EQ(l.window.height - 405, 6450);
    EXPECT_EQ(l.window.left, (19200 - l.window.width) / 2);
    EXPECT_EQ(l.window.top, (10800 - l.window.height) / 2);
    EXPECT_EQ(l.buttonLeft, 6225);
    EXPECT_EQ(l.channel1Top, 1785);
    EXPECT_EQ(l.channel2Top, 2745);
    EXPECT_EQ(l.tbsTop, 3855);
}

}  // namespace
}  // namespace window
