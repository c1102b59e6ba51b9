/*
 * Checks that ScopedHelpRecorder keeps every call and then gives the screen service back, that the
 * screen pop-up shows the topic and file and closes on a key, and that only an enabled control's
 * right-button release runs an action.
 */
#include "platform/ui/ContextHelp.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "testsupport/WidgetInput.h"

namespace platform::ui {
namespace {

TEST(ContextHelp, RecorderKeepsEveryCallAndGivesBackTheScreenService) {
    QWidget owner;
    {
        ScopedHelpRecorder rec;
        EXPECT_TRUE(WinHelp(&owner, "/help/orvex.hlp", kHelpContextPopup, 2450));
        EXPECT_TRUE(WinHelp(nullptr, "x.hlp", kHelpContextPopup, 930));
        // A null owner is kept as given; 8 is kHelpContextPopup.
        const std::vector<HelpCall> expected = {{&owner, "/help/orvex.hlp", 8, 2450}, {nullptr, "x.hlp", 8, 930}};
        EXPECT_EQ(rec.Calls(), expected);
        EXPECT_EQ(rec.Topics(), (std::vector<std::uint32_t>{2450, 930}));
    }
    // The screen's pop-up names the file and topic and goes on the next key.
    EXPECT_FALSE(WinHelp(&owner, "orvex.hlp", 3, 0)) << "only the context pop-up is served";
    ASSERT_TRUE(WinHelp(&owner, "orvex.hlp", kHelpContextPopup, 2290));
    QLabel* popup = nullptr;
    // The pop-up is found as the visible top-level QLabel.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible()) popup = l;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->text().contains("2290"));
    EXPECT_TRUE(popup->text().contains("orvex.hlp"));
    testsupport::WidgetInput(*popup).KeyStroke(Qt::Key_A);
    EXPECT_FALSE(popup->isVisible());
}

TEST(ContextHelp, RightButtonReleaseRunsTheActionOtherButtonsDoNot) {
    QPushButton button;
    button.resize(40, 20);
    int asked = 0;
    OnRightButtonUp(button, [&] { ++asked; });
    testsupport::WidgetInput input(button);
    input.ClickCentre(Qt::LeftButton);
    EXPECT_EQ(asked, 0);
    input.ClickCentre(Qt::RightButton);
    EXPECT_EQ(asked, 1);
    // The watcher still sees the release but skips the action, because the button is disabled.
    button.setEnabled(false);
    input.ClickCentre(Qt::RightButton);
    EXPECT_EQ(asked, 1) << "a disabled control answers no button";
}

}  // namespace
}  // namespace platform::ui
