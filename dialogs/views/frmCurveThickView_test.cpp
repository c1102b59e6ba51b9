/*
 * Drives frmCurveThickView through RunModal, with scripted answers that click its controls by id.
 * The test channel starts at diameter 100 and thickness 80, curved and finite. The fixture resets
 * the library-wide Module before and after each test, so the unit text does not leak between
 * tests. One test checks the option rules and that only Apply writes. The other checks that Esc
 * neither closes the dialog nor writes anything.
 */
#include "dialogs/views/frmCurveThickView.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "dialogs/DialogTestChannels.h"
#include "instrument/PRModule.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/WidgetInput.h"

namespace dialogs {
namespace {

struct CurveThickViewTest : testing::Test {
    std::shared_ptr<dialogs::test::CurveChannel> channel = std::make_shared<dialogs::test::CurveChannel>();
    platform::ui::ScopedDialogAnswers answers;
    void SetUp() override {
        instrument::Module() = {};
        instrument::Module().UnitText = "mm";
        channel->diameter = 100;
        channel->thickness = 80;
        channel->curved = true;
        channel->finite = true;
    }
    void TearDown() override { instrument::Module() = {}; }
};

// The options' rules through the form: Apply writes the four values, Cancel none.
TEST_F(CurveThickViewTest, OptionsFollowTheRulesAndOnlyApplyWrites) {
    // Cancel runs first on the shared channel; since it writes nothing, the Apply pass starts from
    // the fixture's values.
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "Apply" : "Cancel");
        frmCurveThickView view;
        view.AttachVoxtra(channel);
        answers.Add([&](QDialog& d) {
            // With a curved object of diameter 100, the logic caps the thickness at 100 / 2 = 50,
            // below the channel's 80.
            EXPECT_EQ(view.Logic().Thickness(), 50) << "a curved wall fits in half the diameter";
            auto* known = qobject_cast<QRadioButton*>(platform::ui::FindControl(d, frmCurveThickView::Option3Known));
            EXPECT_TRUE(known->isChecked());
            EXPECT_TRUE(platform::ui::ClickControl(d, frmCurveThickView::Option4Ignore));
            auto* flat = qobject_cast<QRadioButton*>(platform::ui::FindControl(d, frmCurveThickView::Option1Flat));
            EXPECT_TRUE(flat->isChecked()) << "ignoring the thickness makes the object flat";
            EXPECT_TRUE(platform::ui::ClickControl(
                d, apply ? frmCurveThickView::Command1Apply : frmCurveThickView::Command2Cancel));
        });
        platform::ui::RunModal(view);
        EXPECT_EQ(channel->updates, apply ? 1 : 0);
        // After Apply, ignoring the thickness has cleared both curved and finite; after Cancel
        // both stay true.
        EXPECT_EQ(channel->curved, !apply);
        EXPECT_EQ(channel->finite, !apply);
        EXPECT_EQ(channel->thickness, apply ? 50 : 80);
    }
}

// The dialog names no cancel button ("Apply" is the default, "Cancel" is not the cancel
// button): Esc, in a value box or on the form, neither closes it nor writes anything.
TEST_F(CurveThickViewTest, EscDoesNothing) {
    frmCurveThickView view;
    view.AttachVoxtra(channel);
    answers.Add([&](QDialog& d) {
        const auto boxes = d.findChildren<platform::ui::PictureBox*>();
        ASSERT_FALSE(boxes.isEmpty());
        // Esc goes first to the form and then to a focused value box, which could otherwise take
        // the key itself.
        for (QWidget* target : {static_cast<QWidget*>(&d), static_cast<QWidget*>(boxes.front())}) {
            testsupport::WidgetInput(*target).Key(Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());
        }
        EXPECT_TRUE(platform::ui::ClickControl(d, frmCurveThickView::Command2Cancel));
    });
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Rejected);
    // Exactly one dialog was shown, so the Esc presses opened nothing else.
    EXPECT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(channel->updates, 0);
}

}  // namespace
}  // namespace dialogs
