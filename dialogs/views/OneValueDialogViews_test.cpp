/*
 * Tests the firing-level and dB/mm one-value dialogs. It covers stepping the value through its
 * button and arrow keys, and placing the dialog at an anchor read from the module. It checks that
 * the hot-key notifier is held while the dialog is shown and given back once when it closes, that
 * the dialog closes only for this library's windows, and that Off writes zero. The fixture resets
 * the module around each test and installs a notifier double whose sinks and key presses the tests
 * use.
 */
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/DialogTestChannels.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/VoxtraDouble.h"
#include "testsupport/WidgetInput.h"

namespace dialogs {
namespace {

using Part = platform::outside::ParamControl::Part;
using platform::ui::ClickControl;
using testsupport::WidgetInput;

using Notifier = test::NotifierDouble;

using test::DbmmControl;

// Clicks the centre of one part of the step button, so the press goes through the control's own
// hit test rather than a direct call.
void Press(platform::outside::ParamControl& button, Part part) { WidgetInput(button).Click(button.PartRect(part).center()); }

// Every test starts and ends with a reset module, so dialog positions, unit text and controls do
// not carry over from one test to the next.
struct OneValueViewTest : testing::Test {
    std::shared_ptr<Notifier> notifier = std::make_shared<Notifier>();
    void SetUp() override {
        instrument::Module() = {};
        instrument::Module().HotKeyNotifier = notifier;
        instrument::Module().UnitText = "mm";
    }
    void TearDown() override { instrument::Module() = {}; }
};

TEST_F(OneValueViewTest, FiringLevelStaysWithinOneToEighteenThroughItsButtonAndKeys) {
    struct Case {
        std::int16_t start;
        const char* input;
        std::int16_t expected;
    };
    // Up from 17 stays at 17 and up from 16 gives 17, so 17 is the top reached here. Down and Left
    // from 0 stay at 0. Key Down lowers the value by one and Key Right raises it by one.
    const Case cases[] = {{17, "up part", 17}, {16, "up part", 17}, {0, "down part", 0},
                          {5, "key Down", 4},  {0, "key Left", 0},  {4, "key Right", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.input);
        auto channel = std::make_shared<testsupport::VoxtraDouble>();
        channel->firingLevel = c.start;
        // The null second argument means no unload callback. The view is never loaded here; only
        // its panel is driven.
        frmPulseAmpView view(channel, nullptr);
        const std::string input = c.input;
        if (input == "up part") Press(view.Panel().Button(), Part::Up);
        if (input == "down part") Press(view.Panel().Button(), Part::Down);
        WidgetInput keys(view.Panel().Value());
        if (input == "key Down") keys.Key(Qt::Key_Down);
        if (input == "key Left") keys.Key(Qt::Key_Left);
        if (input == "key Right") keys.Key(Qt::Key_Right);
        EXPECT_EQ(channel->firingLevel, c.expected);
        // After any of these inputs the button must not be left in its step mode.
        EXPECT_FALSE(view.Panel().Button().StepButton());
    }
}

TEST_F(OneValueViewTest, FiringLevelSitsAtTheAnchorHoldsTheHotKeysAndGivesThemBackOnce) {
    // The positions are in twips, 15 to the pixel, so 15000 and 7500 put the anchor at pixel
    // (1000, 500).
    instrument::Module().FiringDialogPosX = 15000;  // 1000 px
    instrument::Module().FiringDialogPosY = 7500;   // 500 px
    int unloaded = 0;
    auto channel = std::make_shared<testsupport::VoxtraDouble>();
    channel->firingLevel = 3;
    {
        frmPulseAmpView view(channel, [&] { ++unloaded; });
        view.Load();
        // The anchor is the dialog's bottom-right corner. QRect::bottomRight is inclusive, so
        // adding (1, 1) gives the first point past it.
        EXPECT_EQ(view.geometry().bottomRight() + QPoint(1, 1), QPoint(1000, 500));
        EXPECT_EQ(view.size(), QSize(222, 83));
        EXPECT_TRUE(view.isVisible());
        EXPECT_TRUE(notifier->Events()->HasSinks());
        notifier->Press(1);  // focuses the value box; nothing else
        EXPECT_EQ(channel->firingLevel, 3);
        ASSERT_TRUE(ClickControl(view, frmPulseAmpView::kOKId));
        // Clicking OK hides the view, drops the hot-key sink and calls the unload callback once.
        EXPECT_FALSE(view.isVisible());
        EXPECT_FALSE(notifier->Events()->HasSinks());
        EXPECT_EQ(unloaded, 1);
    }
    // Leaving the scope destroys the view; the count staying at 1 shows that the destructor does
    // not unload a second time.
    EXPECT_EQ(unloaded, 1);
}

// A window of the host, or of the other pulser-receiver library loaded beside this one,
// becoming active leaves the dialog open; one of this library's closes it.
TEST_F(OneValueViewTest, FiringLevelClosesWhenAnotherWindowOfTheLibraryBecomesActive) {
    enum class Owner { Host, OtherLibrary, ThisLibrary };
    for (const Owner owner : {Owner::Host, Owner::OtherLibrary, Owner::ThisLibrary}) {
        SCOPED_TRACE(static_cast<int>(owner));
        int unloaded = 0;
        // WA_DeleteOnClose may delete the view when it closes; the QPointer then turns null and
        // the delete below does nothing.
        QPointer<frmPulseAmpView> view =
            new frmPulseAmpView(std::make_shared<testsupport::VoxtraDouble>(), [&] { ++unloaded; });
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->Load();
        QWidget window;
        if (owner == Owner::ThisLibrary) MarkLibraryWindow(window);
        // The other library's copy of the mark: the same name, another library's token.
        if (owner == Owner::OtherLibrary) window.setProperty("libraryWindow", QVariant::fromValue(quintptr{1}));
        window.show();
        window.activateWindow();
        // processEvents delivers the activation change that the view reacts to.
        QApplication::processEvents();
        // Only a window carrying this library's own token closes the dialog. The other library's
        // mark has the same property name but a different value, so it is treated like the host's
        // window.
        const bool closes = owner == Owner::ThisLibrary;
        EXPECT_EQ(unloaded, closes ? 1 : 0);
        EXPECT_EQ(notifier->Events()->HasSinks(), !closes);
        delete view;
    }
}

TEST_F(OneValueViewTest, DBMMStepsToTheLimitAndOffWritesZeroThroughTheView) {
    auto control = std::make_shared<DbmmControl>();
    instrument::Module().DBMMControl = control;
    instrument::Module().DBMMChannel = 1;
    instrument::Module().DBMMDialogPosX = 15000;
    instrument::Module().DBMMDialogPosY = 7500;
    // From 1.995 with a step of 0.01, one Up press lands on exactly 2 rather than 2.005, so the
    // value stops at the limit.
    control->values[1] = 1.995f;
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& dialog) {
        auto& view = static_cast<frmDBMMView&>(dialog);
        EXPECT_EQ(view.geometry().bottomRight() + QPoint(1, 1), QPoint(1000, 500));
        EXPECT_EQ(view.Panel().Caption().Caption(), "dB/mm   0.01");
        Press(view.Panel().Button(), Part::Up);
        EXPECT_FLOAT_EQ(control->values[1], 2);
        ASSERT_TRUE(ClickControl(view, frmDBMMView::kOffId));
        // Off writes an exact zero, so plain EXPECT_EQ is enough here.
        EXPECT_EQ(control->values[1], 0);
        WidgetInput(view.Panel().Value()).Key(Qt::Key_Up);
        EXPECT_FLOAT_EQ(control->values[1], 0.01f);
        notifier->Press(1);  // the step part: the next step
        // The hot key moved the step from 0.01 to 0.02, and the caption shows the new step.
        EXPECT_EQ(view.Panel().Caption().Caption(), "dB/mm   0.02");
        WidgetInput(view).Key(Qt::Key_Escape);  // OK is no cancel button
        EXPECT_TRUE(view.isVisible());
        ASSERT_TRUE(ClickControl(view, frmDBMMView::kOKId));
    });
    frmDBMMView view;
    view.Load();
    // RunModal runs the queued answer inside the modal loop; OK ends the dialog with Accepted.
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Accepted);
    EXPECT_FALSE(notifier->Events()->HasSinks());
    // Channel 0 keeps its zero, so only the configured channel 1 is written.
    EXPECT_EQ(control->values[0], 0);
}

}  // namespace
}  // namespace dialogs
