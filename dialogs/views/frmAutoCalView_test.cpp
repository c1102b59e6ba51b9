/*
 * Drives frmAutoCalView through RunModal with scripted answers: each callback added to
 * ScopedDialogAnswers acts on a dialog shown while the form runs, in the order added, so a second
 * callback handles frmAutoCal2View. CalChannel supplies the readings, the parameter values and a
 * record of writes. ScopedMessageBoxRecorder keeps the message boxes for checks. Every test
 * attaches the channel and calls IniFrmControl before running the form.
 */
#include "dialogs/views/frmAutoCalView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/WidgetInput.h"

namespace dialogs {
namespace {

using dialogs::frmAutoCal;
using platform::ui::ClickControl;

struct AutoCalViewTest : testing::Test {
    std::shared_ptr<dialogs::test::CalChannel> channel = std::make_shared<dialogs::test::CalChannel>();
    platform::ui::ScopedMessageBoxRecorder boxes;
    platform::ui::ScopedDialogAnswers answers;
    void SetUp() override {
        // Module is reset before and after each test, so hot-key and unit settings do not carry
        // over between tests.
        instrument::Module() = {};
        instrument::Module().UnitText = "mm";
        instrument::Module().UnitFactor = 1;
    }
    void TearDown() override { instrument::Module() = {}; }

    // Echo A at sA, Next, echo B at sB, Next: as the user does with the gates on the echoes.
    void TakeEchoes(QDialog& d, frmAutoCalView& view, float sA, float sB, float tA, float tB) {
        view.Logic().Setting(frmAutoCal::PathA).SetValue(sA);
        // The measurement is set to tA less the probe delay.
        channel->measurement = tA - channel->probeDelay->Value();
        // Tick takes the new measurement into the time row.
        view.Tick();
        EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command2Next));
        view.Logic().Setting(frmAutoCal::PathB).SetValue(sB);
        channel->measurement = tB - channel->probeDelay->Value();
        view.Tick();
        EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command2Next));
    }
};

TEST_F(AutoCalViewTest, TwoEchoesGiveDelayAndVelocityAndApplyWritesThem) {
    frmAutoCalView view;
    view.AttachVoxtra(channel);
    view.IniFrmControl();
    // While the form is open the measuring mode is 0; after closing it must be back to 2.
    EXPECT_EQ(channel->measMode->Value(), 0) << "flank while open";
    answers.Add([&](QDialog& d) {
        view.Logic().Setting(frmAutoCal::GainRow).SetValue(52);
        // The expected values fit velocity = 2·(50−25)/(18.90−10.45) = 5.917, shown as 5917, and
        // delay = 10.45 − 2·25/5.917 = 2.
        TakeEchoes(d, view, 25, 50, 10.45f, 18.90f);
        EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command1Autocal));
    });
    answers.Add([&](QDialog& result) { EXPECT_TRUE(ClickControl(result, frmAutoCal2View::Command2Apply)); });
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Accepted);
    EXPECT_EQ(answers.Shown().size(), 2u) << "the calibration, then its result";
    EXPECT_FLOAT_EQ(channel->probeDelay->Value(), 2);
    EXPECT_EQ(channel->velocity->Value(), 5917);
    // Velocity is written before the probe delay, and nothing else is written.
    EXPECT_EQ(channel->writes, (std::vector<std::string>{"USVelocity", "ProbeDelay"}));
    // The gain was 52 during calibration, yet 40 is restored.
    EXPECT_EQ(channel->gain->Value(), 40) << "the gain from before";
    EXPECT_EQ(channel->measMode->Value(), 2) << "the measuring mode from before";
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(AutoCalViewTest, CancelOrEscInAnyStepRestoresGainAndModeOnly) {
    // Three step counts times Cancel or Esc make six runs, each with a fresh channel.
    for (int steps = 0; steps <= 2; ++steps) {
        for (bool esc : {false, true}) {
            SCOPED_TRACE(testing::Message() << steps << " steps, " << (esc ? "Esc" : "Cancel"));
            channel = std::make_shared<dialogs::test::CalChannel>();
            frmAutoCalView view;
            view.AttachVoxtra(channel);
            view.IniFrmControl();
            answers.Add([&](QDialog& d) {
                view.Logic().Setting(frmAutoCal::GainRow).SetValue(60);
                EXPECT_EQ(channel->gain->Value(), 60);
                channel->measurement = 10;
                for (int i = 0; i < steps; ++i) {
                    view.Tick();
                    EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command2Next));
                }
                // Esc is modelled by calling reject directly.
                esc ? d.reject() : (void)ClickControl(d, frmAutoCalView::Command3Cancel);
            });
            EXPECT_EQ(platform::ui::RunModal(view), QDialog::Rejected);
            EXPECT_EQ(channel->gain->Value(), 40);
            EXPECT_EQ(channel->measMode->Value(), 2);
            EXPECT_TRUE(channel->writes.empty());
        }
    }
}

TEST_F(AutoCalViewTest, EqualTimesAskForARepeatAndStayOpenAtStepZero) {
    frmAutoCalView view;
    view.AttachVoxtra(channel);
    view.IniFrmControl();
    answers.Add([&](QDialog& d) {
        // Equal times leave no time difference to divide by.
        TakeEchoes(d, view, 25, 50, 10.45f, 10.45f);
        EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command1Autocal));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(view.Logic().Step(), 0);
        // The form is back at step 0 with Next enabled and Autocal disabled.
        EXPECT_TRUE(platform::ui::FindControl(d, frmAutoCalView::Command2Next)->isEnabled());
        EXPECT_FALSE(platform::ui::FindControl(d, frmAutoCalView::Command1Autocal)->isEnabled());
        EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command3Cancel));
    });
    platform::ui::RunModal(view);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Wrong Values!\r\nPlease repeat with proper signals");
    EXPECT_TRUE(channel->writes.empty());
}

// Autocal and Cancel are bold unless the language is German.
TEST_F(AutoCalViewTest, AutocalAndCancelAreBoldExceptInGerman) {
    struct Named : dialogs::test::CalChannel {
        std::string language;
        // Only string id 100, the language name, is answered.
        std::string GetLangString(std::int32_t id) override { return id == 100 ? language : std::string(); }
    };
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        auto named = std::make_shared<Named>();
        named->language = language;
        frmAutoCalView view;
        view.AttachVoxtra(named);
        view.IniFrmControl();
        // Bold is expected only for the non-German language.
        const bool bold = std::string(language) != "Deutsch";
        for (int id : {frmAutoCalView::Command1Autocal, frmAutoCalView::Command3Cancel}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(platform::ui::FindControl(view, id)->font().bold(), bold);
        }
    }
}

// The time rows only show their readings: an arrow key in their value boxes steps by
// their single step of 0, so the value stays, with neither a refusal nor a beep.
TEST_F(AutoCalViewTest, AnArrowKeyInATimeRowChangesNothingAndIsNotRefused) {
    int beeps = 0;
    // The beep hook is swapped for a counter and restored at the end.
    const auto previous = instrument::SetWarningBeepHook([&] { ++beeps; });
    frmAutoCalView view;
    view.AttachVoxtra(channel);
    view.IniFrmControl();
    answers.Add([&](QDialog& d) {
        for (frmAutoCal::Row row : {frmAutoCal::TimeA, frmAutoCal::TimeB}) {
            SCOPED_TRACE(row);
            channel->measurement = 10;
            view.Tick();
            auto& time = view.Logic().Setting(row);
            const float reading = time.Value();
            EXPECT_GT(reading, 0);
            int refusals = 0;
            // Refusals are counted through the setting's DisabledMessage.
            auto refused = time.DisabledMessage.Connect([&] { ++refusals; });
            for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
                testsupport::WidgetInput(view.ValueBox(row)).Key(key);
            // The value must equal the reading taken before the keys.
            EXPECT_EQ(time.Value(), reading);
            EXPECT_EQ(refusals, 0);
            EXPECT_EQ(beeps, 0);
            // Next advances, so the second row is tried in the following step.
            EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command2Next));
        }
        EXPECT_TRUE(ClickControl(d, frmAutoCalView::Command3Cancel));
    });
    platform::ui::RunModal(view);
    instrument::SetWarningBeepHook(previous);
}

// Keys 1, 2 and 4 reach their rows: the first press focuses the value box, the next
// steps its step size; keys of read-only or locked rows do nothing.
TEST_F(AutoCalViewTest, HotKeysFocusThenStepTheirRow) {
    auto notifier = std::make_shared<dialogs::test::NotifierDouble>();
    instrument::Module().HotKeyNotifier = notifier;
    frmAutoCalView view;
    view.AttachVoxtra(channel);
    view.IniFrmControl();
    answers.Add([&](QDialog& d) {
        // The dialog is activated first, because the focus checks need an active window.
        d.activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(d.isActiveWindow());
        auto& gain = view.Logic().Setting(frmAutoCal::GainRow);
        const std::int16_t step = gain.StepIndex();
        // Key 3 is a time row and key 4 is locked, so only key 2 moves the focus.
        notifier->Press(3);
        notifier->Press(4);  // path B is locked in step 0
        notifier->Press(2);
        QApplication::processEvents();
        EXPECT_TRUE(view.ValueBox(frmAutoCal::PathA).hasFocus());
        notifier->Press(1);
        QApplication::processEvents();
        EXPECT_TRUE(view.ValueBox(frmAutoCal::GainRow).hasFocus());
        // The first press on the gain only focuses it; the step index stays.
        EXPECT_EQ(gain.StepIndex(), step);
        notifier->Press(1);
        // The second press on the focused gain steps its index by one.
        EXPECT_EQ(gain.StepIndex(), step + 1);
        instrument::Module().HotKeysBlocked = true;
        // While hot keys are blocked, a press changes nothing.
        notifier->Press(1);
        EXPECT_EQ(gain.StepIndex(), step + 1);
    });
    platform::ui::RunModal(view);
}

}  // namespace
}  // namespace dialogs
