#include "platform/ui/KeyRepeats.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <vector>

#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"

namespace platform::ui {
namespace {

// Records the Enter key's events as the widget receives them.
class KeyRecorder : public QWidget {
public:
    struct Key {
        bool press;
        bool repeat;
    };
    std::vector<Key> keys;
    int Presses() const {
        int n = 0;
        for (const Key& k : keys) n += k.press ? 1 : 0;
        return n;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override { Record(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Record(e, false); }

private:
    void Record(QKeyEvent* e, bool press) {
        if (e->key() == Qt::Key_Return) keys.push_back({press, e->isAutoRepeat()});
    }
};

// A key held through the X server's own auto-repeat reaches the window as one press,
// repeated presses flagged as repeats, and one release: the only one, on the key's real
// release, however the events arrive.
TEST(KeyRepeatsTest, AHeldKeyGivesTheRealKeyboardsOneReleaseUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(TellKeyRepeatsByTheServer());
    KeyRecorder window;
    window.setFocusPolicy(Qt::StrongFocus);
    window.setGeometry(100, 100, 300, 200);
    window.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(window));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(window));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return window.hasFocus(); }, std::chrono::seconds(5)));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        window.keys.clear();
        keyboard.Press(testsupport::keysym::Return);
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return window.Presses() >= 4; }, std::chrono::seconds(10)));
        keyboard.Release(testsupport::keysym::Return);
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !window.keys.back().press; }));
        QApplication::processEvents();
        ASSERT_GE(window.keys.size(), 5u);
        EXPECT_TRUE(window.keys.front().press && !window.keys.front().repeat) << "the first press";
        for (std::size_t i = 1; i + 1 < window.keys.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(window.keys[i].press) << "no release before the real one";
            EXPECT_TRUE(window.keys[i].repeat) << "a repeated press says so";
        }
        EXPECT_FALSE(window.keys.back().press);
        EXPECT_FALSE(window.keys.back().repeat) << "the real release";
    }
}

}  // namespace
}  // namespace platform::ui
