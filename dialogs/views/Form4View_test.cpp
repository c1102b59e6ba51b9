/*
 * Tests the language-selection view. It checks how the view lays out its buttons for none, one and
 * seven installed languages, and where the first, last and Close buttons land. It checks that a
 * language button stores its code only when that language's library loads, and that the caption
 * label draws a border. Each test installs codes through the fixture, builds the view on the
 * fixture's folder and channel, attaches the channel and calls Load before it checks.
 */
#include "dialogs/views/Form4View.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include "dialogs/LanguageTestFixture.h"
#include "dialogs/views/GalleryLook.h"
#include "instrument/PRModule.h"
#include "platform/ui/ModalDialog.h"

namespace dialogs {
namespace {

using Form4ViewTest = test::LanguageFormTest;

TEST_F(Form4ViewTest, LaysOutNoneOneAloneAndSevenInRowsOfFourAndThree) {
    struct Case {
        int installed;
        int width;
        QRect first, last, close;
    };
    // With one language the lone button sits at x 88 in a 249-wide view. With seven, the view
    // widens to 329 and the last button sits lower, at y 70, in a second row. In every case Close
    // sits at the bottom right.
    const Case cases[] = {
        {0, 249, {}, {}, {166, 80, 73, 55}},
        {1, 249, {88, 8, 73, 57}, {88, 8, 73, 57}, {166, 80, 73, 55}},
        {7, 329, {8, 8, 73, 57}, {208, 70, 73, 57}, {246, 142, 73, 55}},
    };
    const char* codes[] = {"00", "01", "02", "03", "04", "05", "06"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        for (int i = 0; i < c.installed; ++i) Install(codes[i]);
        Form4View view(folder);
        view.AttachVoxtra(channel);
        view.Load();
        EXPECT_EQ(view.width(), c.width);
        EXPECT_EQ(view.pos(), QPoint(0, 0));
        const auto buttons = view.findChildren<QPushButton*>();
        // Each installed language gets one push button, plus one for Close. The ASSERT stops the
        // case before FindControl is asked for buttons that are not there.
        ASSERT_EQ(buttons.size(), c.installed + 1);  // and Close
        if (c.installed > 0) {
            EXPECT_EQ(platform::ui::FindControl(view, Form4View::kLanguageId)->geometry(), c.first);
            // Language buttons take consecutive ids from kLanguageId, so the last one is
            // kLanguageId + installed - 1; with seven installed that is kLanguageId + 6.
            EXPECT_EQ(platform::ui::FindControl(view, Form4View::kLanguageId + c.installed - 1)->geometry(), c.last);
        }
        EXPECT_EQ(platform::ui::FindControl(view, Form4View::kCloseId)->geometry(), c.close);
        EXPECT_EQ(view.windowTitle(), "ORVEX Language Selection");
    }
}

TEST_F(Form4ViewTest, AButtonWritesTheCodeOnlyWhenItsLibraryLoads) {
    Install("00");
    Install("01");
    // The third install is given content that is not a library, so its button, kLanguageId + 2,
    // must leave English shown and store nothing.
    Install("02", "not a library");
    Form4View view(folder);
    view.AttachVoxtra(channel);
    view.Load();
    ASSERT_TRUE(platform::ui::ClickControl(view, Form4View::kLanguageId + 2));
    EXPECT_EQ(view.Form().ShownName(), "English");
    EXPECT_EQ(StoredLanguage(), "<none>");
    ASSERT_TRUE(platform::ui::ClickControl(view, Form4View::kLanguageId + 1));
    EXPECT_EQ(view.Form().ShownName(), "Deutsch");
    EXPECT_EQ(StoredLanguage(), "01");
    // Only the successful click leaves the channel holding a nonzero library handle.
    EXPECT_NE(channel->library, 0);
}

// The caption "ORVEX Language" is a label with a border.
TEST_F(Form4ViewTest, TheCaptionLabelHasABorder) {
    Install("00");
    Form4View view(folder);
    view.AttachVoxtra(channel);
    view.Load();
    EXPECT_EQ(gallery::ExpectBorderedLabels(view), 1);
}

}  // namespace
}  // namespace dialogs
