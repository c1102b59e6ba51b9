/*
 * Drives the button with left-button mouse events sent straight to its window and calls OnTimer
 * directly in place of the 100 ms timer, recording every Scroll message. The tests cover the
 * message sequence in each of the four directions, a single click, stopping on disable or hide, an
 * owner that disables the button inside the first message, and a second Create.
 */
#include "controls/scanimage/kit/CRepeatButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <utility>
#include <vector>

#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {
namespace {

using Message = std::pair<ScrollBar, int>;

// Clicks at (7, 7), the middle of the 15 x 15 button; only the press carries the left button in
// its button state, as a real release does not.
void Mouse(QWidget* w, QEvent::Type type) {
    QMouseEvent e(type, QPointF(7, 7), w->mapToGlobal(QPointF(7, 7)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class CRepeatButtonTest : public testing::Test {
protected:
    void Make(bool forward, bool vertical) {
        button.Create(&owner, forward, 11, 435, true, true, 4661, vertical);
        button.Scroll.Connect([this](ScrollBar bar, int code) { sent.emplace_back(bar, code); });
        // Showing the owner makes the button really visible, so a later hide produces a hide
        // event.
        owner.show();
    }
    void Press() { Mouse(button.Window(), QEvent::MouseButtonPress); }
    void Release() { Mouse(button.Window(), QEvent::MouseButtonRelease); }
    // OnTimer does nothing while stopped, so extra ticks after a stop prove that no further
    // messages follow.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) button.OnTimer();
    }

    QWidget owner;
    CRepeatButton button;
    std::vector<Message> sent;
};

TEST_F(CRepeatButtonTest, HeldTwoSecondsSendsElevenLineStepsThenPageSteps) {
    struct Case {
        const char* what;
        bool forward;
        bool vertical;
        Message line;
        Message page;
    };
    const Case cases[] = {
        {"left", false, false, {ScrollBar::Horizontal, scroll::LineUp}, {ScrollBar::Horizontal, scroll::PageUp}},
        {"right", true, false, {ScrollBar::Horizontal, scroll::LineDown}, {ScrollBar::Horizontal, scroll::PageDown}},
        {"up", false, true, {ScrollBar::Vertical, scroll::LineUp}, {ScrollBar::Vertical, scroll::PageUp}},
        {"down", true, true, {ScrollBar::Vertical, scroll::LineDown}, {ScrollBar::Vertical, scroll::PageDown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRepeatButton b;
        std::vector<Message> got;
        // Each case's button goes at the end of its iteration, and KitWindow's destructor deletes
        // its window with it.
        b.Create(&owner, c.forward, 0, 0, true, true, 4660, c.vertical);
        b.Scroll.Connect([&](ScrollBar bar, int code) { got.emplace_back(bar, code); });
        Mouse(b.Window(), QEvent::MouseButtonPress);
        EXPECT_TRUE(b.Repeating());
        // The press sent one line step; ticks 1 to 10 send ten more, and ticks 11 to 20 send ten
        // page steps, 21 messages in all.
        for (int i = 0; i < 20; ++i) b.OnTimer();  // two seconds of 100 ms ticks
        Mouse(b.Window(), QEvent::MouseButtonRelease);
        // A tick after the release must add nothing.
        b.OnTimer();
        std::vector<Message> expected(11, c.line);
        expected.insert(expected.end(), 10, c.page);
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(b.Repeating());
    }
}

TEST_F(CRepeatButtonTest, ShortClickSendsOneLineStep) {
    Make(true, false);
    EXPECT_EQ(button.Window()->size(), QSize(15, 15));
    EXPECT_EQ(platform::ui::ControlId(*button.Window()), 4661);
    // The press sends one line step, the release stops the repeat, and the three ticks then send
    // nothing.
    Press();
    Release();
    Ticks(3);
    EXPECT_EQ(sent, (std::vector<Message>{{ScrollBar::Horizontal, scroll::LineDown}}));
}

TEST_F(CRepeatButtonTest, DisablingOrHidingWhileHeldStopsAtOnce) {
    Make(false, false);
    auto* qtButton = static_cast<QAbstractButton*>(button.Window());
    Press();
    Ticks(2);
    // The press and two ticks have sent 3 messages; disabling stops the repeat through
    // changeEvent, so five more ticks add none.
    qtButton->setEnabled(false);
    Ticks(5);
    EXPECT_EQ(sent.size(), 3u) << "disabled";

    qtButton->setEnabled(true);
    sent.clear();
    // The press resets the count; the press and one tick send 2, then hiding stops the repeat
    // through hideEvent.
    Press();
    Ticks(1);
    qtButton->hide();
    Ticks(5);
    EXPECT_EQ(sent.size(), 2u) << "hidden";
    EXPECT_FALSE(button.Repeating());
}

TEST_F(CRepeatButtonTest, OwnerDisablingOnTheFirstStepLeavesNoRepeatRunning) {
    Make(true, false);
    // This handler disables the window while the press's first message is being sent, so DrawItem
    // must not start the timer afterwards.
    button.Scroll.Connect([this](ScrollBar, int) { button.Window()->setEnabled(false); });  // the view's end
    Press();
    EXPECT_FALSE(button.Repeating());
    Ticks(5);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(CRepeatButtonTest, CreateTwiceKeepsTheFirstButton) {
    // The first Create makes a disabled, hidden button at (1, 2); the second, with every argument
    // different, must change nothing.
    button.Create(&owner, true, 1, 2, false, false, 4660);
    QWidget* first = button.Window();
    button.Create(&owner, false, 5, 5, true, true, 4661, true);
    EXPECT_EQ(button.Window(), first);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->pos(), QPoint(1, 2));
}

}  // namespace
}  // namespace controls::scanimage::kit
