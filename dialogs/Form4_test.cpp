/*
 * Tests the language form through the fixture's fake channel and temporary folder. Each Loaded
 * call builds a new form, so every check sees the libraries installed up to that point.
 */
#include "dialogs/Form4.h"

#include <gtest/gtest.h>

#include "dialogs/LanguageTestFixture.h"
#include "instrument/PRModule.h"

namespace dialogs {
namespace {

struct Form4Test : test::LanguageFormTest {
    // Attaches the fixture's shared channel before Load, which reads the tag and code through it.
    Form4 Loaded() const {
        Form4 form(folder);
        form.AttachVoxtra(channel);
        form.Load();
        return form;
    }
};

TEST_F(Form4Test, LaysOutOneOrTwoCentredRows) {
    Form4 none = Loaded();  // no library installed: an empty row, the label under it
    EXPECT_TRUE(none.Buttons().empty());
    EXPECT_EQ(none.ClientWidth(), 249);
    EXPECT_EQ(none.LabelWidth(), 153);
    // With no rows filled the label still sits at 8+72.
    EXPECT_EQ(none.LabelTop(), 80);

    Install("00");
    Form4 one = Loaded();
    EXPECT_EQ(one.ClientWidth(), 249);
    ASSERT_EQ(one.Buttons().size(), 1u);
    // One button in the 249-wide form: (249-80+7)/2 = 88.
    EXPECT_EQ(one.Buttons()[0].left, 88);
    EXPECT_EQ(one.Buttons()[0].top, 8);
    EXPECT_EQ(one.ShownName(), "English");

    for (const char* code : {"01", "02", "03"}) Install(code);
    // Four libraries give rows of 4 and 0, so the label drops to 8+62+72 = 142 below the empty
    // second row.
    Form4 four = Loaded();  // rows of 4 and 0: the label under the empty second row
    EXPECT_EQ(four.ClientWidth(), 329);
    EXPECT_EQ(four.Buttons().size(), 4u);
    EXPECT_EQ(four.LabelTop(), 142);

    for (const char* code : {"04", "05", "06"}) Install(code);
    Form4 all = Loaded();
    EXPECT_EQ(all.ClientWidth(), 329);
    EXPECT_EQ(all.LabelWidth(), 233);
    ASSERT_EQ(all.Buttons().size(), 7u);
    // Language, left, top. The row of four starts at 8 and the row of three at 48, both in steps
    // of 80; the second row's top is 8+62 = 70.
    const int expected[7][3] = {{0, 8, 8},   {1, 88, 8},   {2, 168, 8}, {3, 248, 8},
                                {4, 48, 70}, {5, 128, 70}, {6, 208, 70}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all.Buttons()[i].language, expected[i][0]);
        EXPECT_EQ(all.Buttons()[i].left, expected[i][1]);
        EXPECT_EQ(all.Buttons()[i].top, expected[i][2]);
    }
    EXPECT_EQ(all.LabelTop(), 142);
}

TEST_F(Form4Test, StoresTheCodeOnlyWhenTheLibraryLoads) {
    Install("00");
    Install("01");
    // The "02" file exists, so it gets a button, but it cannot load as a library.
    Install("02", "not a library");
    Form4 form = Loaded();
    form.Click(2);
    // The failed load leaves the channel without a library, so ShownName falls back to "English",
    // no key is written and the flag stays down.
    EXPECT_EQ(form.ShownName(), "English");
    EXPECT_EQ(StoredLanguage(), "<none>");
    EXPECT_EQ(channel->library, 0);
    EXPECT_FALSE(instrument::Module().LanguageChanged);

    form.Click(1);
    EXPECT_EQ(form.ShownName(), "Deutsch");
    EXPECT_EQ(StoredLanguage(), "01");
    EXPECT_NE(channel->library, 0);
    EXPECT_TRUE(instrument::Module().LanguageChanged);
}

}  // namespace
}  // namespace dialogs
