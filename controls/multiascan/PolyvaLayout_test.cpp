/*
 * Tests grid derivation, rejected arguments, the black ninth cell of 8 channels in 3×3, scroll
 * bounds with visibility, and placement in the single and large multi views.
 */
#include "controls/multiascan/PolyvaLayout.h"

#include <gtest/gtest.h>

namespace controls::multiascan {
namespace {

// Sets channels before any SetMultiLayout call, since the row count is derived from it.
PolyvaLayout Multi(int channels) {
    PolyvaLayout l;
    l.channels = channels;
    l.multiMode = true;
    return l;
}

TEST(PolyvaLayoutTest, GridFollowsTheColumnCount) {
    struct Case {
        const char* name;
        int channels;
        int args[4];
        int rows, columns, viewRows, viewColumns;
        bool hBar, vBar;
    };
    // In the first case, one row with 3 columns widens to the 2 channels. In the third, 8 channels
    // in 2 columns make 4 rows, and a 2×1 view hides part of the grid in both directions.
    const Case cases[] = {
        {"one row holds every channel", 2, {1, 3, 1, 2}, 1, 2, 1, 2, false, false},
        {"rows follow the columns", 8, {5, 3, 9, 9}, 3, 3, 3, 3, false, false},
        {"part visible, both bars", 8, {4, 2, 2, 1}, 4, 2, 2, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyvaLayout l = Multi(c.channels);
        ASSERT_TRUE(l.SetMultiLayout(c.args[0], c.args[1], c.args[2], c.args[3]));
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.viewRows, c.viewRows);
        EXPECT_EQ(l.viewColumns, c.viewColumns);
        EXPECT_EQ(l.horizontalBar, c.hBar);
        EXPECT_EQ(l.verticalBar, c.vBar);
    }
}

TEST(PolyvaLayoutTest, BadArgumentsOrLargeMultiChangeNothing) {
    PolyvaLayout l = Multi(8);
    ASSERT_TRUE(l.SetMultiLayout(4, 2, 2, 1));
    const PolyvaLayout before = l;
    // A zero row count is rejected, and large multi rejects even valid arguments; the fields keep
    // the first layout.
    EXPECT_FALSE(l.SetMultiLayout(0, 2, 2, 2));
    l.largeMulti = true;
    EXPECT_FALSE(l.SetMultiLayout(2, 2, 2, 2));
    EXPECT_EQ(l.rows, before.rows);
    EXPECT_EQ(l.columns, before.columns);
    EXPECT_EQ(l.viewRows, before.viewRows);
}

TEST(PolyvaLayoutTest, NinthCellOfThreeByThreeIsBlack) {
    PolyvaLayout l = Multi(8);
    ASSERT_TRUE(l.SetMultiLayout(5, 3, 9, 9));
    // Channel 7 is at row 2, column 1. The grid is 3 × 200 by 3 × 160 with no bars, so the bar
    // sizes passed in are ignored.
    EXPECT_EQ(l.Placement(7), (CellRect{200, 320, 200, 160}));
    EXPECT_EQ(l.EmptyCells(), (CellRect{400, 320, 200, 160}));
    EXPECT_EQ(l.ControlSize(17, 17), (CellRect{0, 0, 600, 480}));
}

TEST(PolyvaLayoutTest, ScrollingStopsAtEitherEnd) {
    PolyvaLayout l = Multi(8);
    ASSERT_TRUE(l.SetMultiLayout(4, 2, 2, 1));
    // 4 rows minus 2 in view gives a limit of 2; PageDown moves one row like LineDown.
    EXPECT_EQ(l.ScrollLimit(ScrollBar::Vertical), 2);
    EXPECT_EQ(l.Scroll(ScrollBar::Vertical, ScrollCode::LineUp, 0), Scrolled::No);
    EXPECT_EQ(l.Scroll(ScrollBar::Vertical, ScrollCode::PageDown, 0), Scrolled::Yes);
    EXPECT_EQ(l.Scroll(ScrollBar::Vertical, ScrollCode::LineDown, 0), Scrolled::Yes);
    EXPECT_EQ(l.firstRow, 2);
    EXPECT_EQ(l.Scroll(ScrollBar::Vertical, ScrollCode::LineDown, 0), Scrolled::No);
    EXPECT_EQ(l.firstRow, 2);
    // Rows 2 and 3, column 0: channels 4 and 6.
    EXPECT_TRUE(l.IsChannelVisible(4));
    EXPECT_TRUE(l.IsChannelVisible(6));
    EXPECT_FALSE(l.IsChannelVisible(5));
    // Channel 6 is at grid row 3, which is view row 1 when firstRow is 2, so its top is 160.
    EXPECT_EQ(l.Placement(6), (CellRect{0, 160, 200, 160}));
    EXPECT_EQ(l.Scroll(ScrollBar::Horizontal, ScrollCode::ThumbTrack, 1), Scrolled::Yes);
    // firstColumn is now 1, bringing channel 5 at row 2, column 1 into view.
    EXPECT_TRUE(l.IsChannelVisible(5));
    // One 200-wide column plus the 17 bar, and two 160 rows plus the 15 bar.
    EXPECT_EQ(l.ControlSize(17, 15), (CellRect{0, 0, 217, 335}));
}

TEST(PolyvaLayoutTest, EachViewPlacesItsChannels) {
    PolyvaLayout single;
    single.channels = 4;
    single.singleChannel = 2;
    // The default multiMode is false, so only singleChannel is placed, at the large size.
    EXPECT_EQ(single.Placement(2), (CellRect{0, 0, 400, 210}));
    EXPECT_FALSE(single.Placement(0));

    PolyvaLayout large = Multi(4);
    large.largeMulti = true;
    large.EnterLargeMulti();
    EXPECT_TRUE(large.verticalBar);
    EXPECT_EQ(large.Placement(1), (CellRect{0, 210, 400, 210}));
    EXPECT_FALSE(large.Placement(2));
    // The 400 width plus the 17 bar, and two 210 pictures. After LineDown, firstRow 1 puts channel
    // 2 in the lower slot.
    EXPECT_EQ(large.ControlSize(17, 17), (CellRect{0, 0, 417, 420}));
    EXPECT_EQ(large.ScrollLimit(ScrollBar::Vertical), 2);
    EXPECT_EQ(large.Scroll(ScrollBar::Vertical, ScrollCode::LineDown, 0), Scrolled::Yes);
    EXPECT_EQ(large.Placement(2), (CellRect{0, 210, 400, 210}));
}

}  // namespace
}  // namespace controls::multiascan
