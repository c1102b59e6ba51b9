/*
 * Checks the selector's rules without a window: arrow steps with wrap-around and row changes,
 * including numbers outside 0..7; which cell a click selects and where the strip ends; and the
 * layout of cells and caption at the default size and at 200 x 20.
 */
#include "controls/menu/selector/engine/MenuSelector.h"

#include <gtest/gtest.h>

#include "platform/ui/KeyCodes.h"

namespace controls::menu {
namespace {

namespace keys = platform::ui::keys;
using platform::gfx::Rect;

TEST(MenuSelectorTest, ArrowKeysStepWrapAndChangeRows) {
    struct Case {
        std::int16_t from;
        int key;
        std::int16_t to;
        bool moved;
    };
    // Right from 3 reaches 4 and Left from 4 reaches 3, so Left and Right run across the rows;
    // only Up and Down stop at an edge.
    const Case cases[] = {
        {7, keys::Right, 0, true},  {0, keys::Left, 7, true},  {3, keys::Right, 4, true}, {4, keys::Left, 3, true},
        {2, keys::Up, 2, false},    {2, keys::Down, 6, true},  {6, keys::Up, 2, true},    {5, keys::Down, 5, false},
        {3, keys::Down, 7, true},   {4, keys::Up, 0, true},    {2, keys::Return, 2, false},
        // A number stored from outside 0..7 steps by the same arithmetic.
        {9, keys::Left, 8, true},   {-1, keys::Down, 3, true}, {32767, keys::Right, 32767, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
        MenuSelector m;
        m.SetMenuNo(c.from);
        EXPECT_EQ(m.PressKey(c.key), c.moved);
        EXPECT_EQ(m.MenuNo(), c.to);
    }
}

TEST(MenuSelectorTest, AClickSelectsTheCellUnderIt) {
    struct Case {
        double x, y;
        bool selected;
        std::int16_t cell;
    };
    // y 14.4 and 14.5 lie on either side of half the height, x 320 is the first column of the
    // caption, and y 29 is the first row below the strip.
    const Case cases[] = {
        {100, 20, true, 5}, {0, 0, true, 0},    {79.9, 14.4, true, 0}, {80, 14.5, true, 5},
        {319, 28, true, 7}, {240, 3, true, 3},  {320, 5, false, 2},    // the caption's column
        {100, 29, false, 2}, {100, -1, false, 2}, {-1, 20, false, 2},  // off the strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        MenuSelector m;
        // Every case starts from cell 2, so a refused click shows as MenuNo still being 2.
        m.SetMenuNo(2);
        EXPECT_EQ(m.ClickAt(c.x, c.y), c.selected);
        EXPECT_EQ(m.MenuNo(), c.cell);
    }
}

TEST(MenuSelectorTest, CellsAndCaptionShareTheStripByFifths) {
    MenuSelector m;
    // Row heights round halves to even: 14.5 gives 14, 28.5 gives 28.
    EXPECT_EQ(m.CellRect(0), (Rect{0, 0, 80, 14}));
    EXPECT_EQ(m.CellRect(3), (Rect{240, 0, 320, 14}));
    EXPECT_EQ(m.CellRect(5), (Rect{80, 14, 160, 28}));
    EXPECT_EQ(m.CaptionRect(), (Rect{320, 0, 400, 30}));
    m.SetSize(200, 20);
    // At 200 x 20 a fifth is 40 and a row is 10, so cell 6 (column 2 of the lower row) runs from
    // (80, 10) to (120, 20).
    EXPECT_EQ(m.CellRect(6), (Rect{80, 10, 120, 20}));
    EXPECT_EQ(m.CaptionRect(), (Rect{160, 0, 200, 21}));
}

}  // namespace
}  // namespace controls::menu
