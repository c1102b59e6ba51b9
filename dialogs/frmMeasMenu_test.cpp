#include "dialogs/frmMeasMenu.h"

#include <gtest/gtest.h>

#include "instrument/PRModule.h"

namespace dialogs {
namespace {

struct MeasMenuTest : testing::Test {
    void SetUp() override { instrument::Module() = {}; }
    void TearDown() override { instrument::Module() = {}; }
};

// Each flag bit opens one tool; the last row always closes the menu with no tool.
TEST_F(MeasMenuTest, FlagsEnableTheToolsAndTheChoiceIsTheRowsTool) {
    struct Case { std::int32_t flags; int key; bool chosen; std::int16_t choice; };
    const Case cases[] = {
        {0b111, 1, true, 1}, {0b111, 2, true, 2}, {0b111, 3, true, 3}, {0b111, 4, true, 0},
        {0b101, 2, false, 0}, {0b000, 1, false, 0}, {0b000, 4, true, 0}, {0b100, 3, true, 3},
        {0b111, 5, false, 0}, {0b111, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " key " << c.key);
        instrument::Module().MeasToolMask = c.flags;
        instrument::Module().MeasToolChoice = 7;  // what an earlier menu left
        frmMeasMenu menu;
        EXPECT_EQ(instrument::Module().MeasToolChoice, 0);
        EXPECT_EQ(menu.HotKey(c.key), c.chosen);
        EXPECT_EQ(instrument::Module().MeasToolChoice, c.choice);
    }
}

}  // namespace
}  // namespace dialogs
