/*
 * Runs the measuring-tool menu modally for each case in a table, with the module's tool mask,
 * anchor and hot-key notifier set per test. Each case checks the position, which rows are enabled,
 * whether the press closed the menu and the tool choice the module records.
 */
#include "dialogs/views/frmMeasMenuView.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "instrument/PRModule.h"
#include "platform/ui/ModalDialog.h"

namespace dialogs {
namespace {

struct MeasMenuViewTest : testing::Test {
    std::shared_ptr<dialogs::test::NotifierDouble> notifier = std::make_shared<dialogs::test::NotifierDouble>();
    platform::ui::ScopedDialogAnswers answers;
    void SetUp() override {
        // Resetting the whole module before and after each test keeps one test's choice and
        // notifier from leaking into the next.
        instrument::Module() = {};
        instrument::Module().HotKeyNotifier = notifier;
        instrument::Module().MeasMenuPosX = 300;
        instrument::Module().MeasMenuPosY = 400;
    }
    void TearDown() override { instrument::Module() = {}; }
};

// Clicks and hot keys choose the enabled rows only; the menu opens above its anchor.
TEST_F(MeasMenuViewTest, RowsFollowTheFlagsByClickAndHotKey) {
    // flags is the tool mask, bit row-1 enabling that row; choice is the expected MeasToolChoice,
    // and stillOpen whether the dialog is still visible right after the press.
    struct Case { const char* name; std::int32_t flags; int row; bool hotKey; std::int16_t choice; bool stillOpen; };
    // Mask 0b101 clears bit 1, so row 2 is disabled: its key is swallowed, the menu stays open and
    // the choice stays 0; row 4 with mask 0 still closes the menu with choice 0.
    const Case cases[] = {{"curved by click", 0b111, 1, false, 1, false},
                          {"calibration by key", 0b111, 2, true, 2, false},
                          {"delta-s by key", 0b100, 3, true, 3, false},
                          {"key on a disabled row", 0b101, 2, true, 0, true},
                          {"none by key", 0, 4, true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instrument::Module().MeasToolMask = c.flags;
        frmMeasMenuView menu;
        EXPECT_EQ(menu.geometry().left(), 300);
        // Qt's bottom() is top + height - 1, hence the + 1 when comparing with the anchor y.
        EXPECT_EQ(menu.geometry().bottom() + 1, 400);
        bool open = false;
        // Runs once the modal dialog is up: it checks the three tool rows against the mask, then
        // presses and notes visibility.
        answers.Add([&](QDialog& d) {
            for (int row = 1; row <= 3; ++row) EXPECT_EQ(platform::ui::FindControl(d, row)->isEnabled(), (c.flags >> (row - 1) & 1) != 0);
            c.hotKey ? notifier->Press(static_cast<std::int16_t>(c.row)) : (void)platform::ui::ClickControl(d, c.row);
            open = d.isVisible();
        });
        platform::ui::RunModal(menu);
        EXPECT_EQ(open, c.stillOpen);
        EXPECT_EQ(instrument::Module().MeasToolChoice, c.choice);
    }
    notifier->Press(1);  // released with the menu: nothing left to reach
}

}  // namespace
}  // namespace dialogs
