#include "platform/ui/KeyRepeats.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <set>
#include <vector>

#include "platform/ui/CancelButton.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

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

// Two dialogs as a calibration and its result: the first's command button hides it and
// shows the second, whose default applies the result.
struct NextDialog {
    QDialog first, next;
    QPushButton* open = new QPushButton("Autocal", &first);
    QPushButton* apply = new QPushButton("Apply", &next);
    int applied = 0;
    int nextKeys = 0;  // the Enter presses that reached the second dialog's window

    NextDialog() {
        KeepEnterOnCommandButtons(first);
        SetDefaultButton(next, apply);
        QObject::connect(apply, &QPushButton::clicked, [this] { ++applied; });
        QObject::connect(open, &QPushButton::clicked, [this] {
            first.hide();
            next.show();
            next.activateWindow();
        });
        first.setGeometry(100, 100, 200, 100);
        next.setGeometry(150, 150, 200, 100);
    }
    bool NextHasTheInput() const { return QGuiApplication::focusWindow() == next.windowHandle(); }
};

// A key held on a button that opens the next window acts once: its repeats reach the next
// window without releases between, as the X server sends them, and are repeats there too
// until the key comes up.
TEST(KeyRepeatsTest, AKeyHeldIntoTheNextWindowActsOnceUntilItComesUp) {
    std::set<std::uint32_t> held;  // the keys down, as the server's keyboard holds them
    const auto telling = TellKeyRepeatsBy([&](std::uint32_t code) { return held.contains(code); });
    NextDialog d;
    d.first.show();
    d.first.activateWindow();
    d.open->setFocus();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return QGuiApplication::focusWindow() == d.first.windowHandle(); }));
    constexpr std::uint32_t kReturnCode = 36;
    const auto key = [&](QEvent::Type type, QWidget& window) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, kReturnCode, 0, 0, QStringLiteral("\r"));
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    };
    held.insert(kReturnCode);
    key(QEvent::KeyPress, d.first);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return d.NextHasTheInput(); }));
    for (int i = 0; i < 3; ++i) key(QEvent::KeyPress, d.next);
    EXPECT_EQ(d.applied, 0) << "the held key's repeats";
    held.erase(kReturnCode);
    key(QEvent::KeyRelease, d.next);
    held.insert(kReturnCode);
    key(QEvent::KeyPress, d.next);
    EXPECT_EQ(d.applied, 1) << "a new press";
    held.erase(kReturnCode);
    key(QEvent::KeyRelease, d.next);
    held.insert(kReturnCode);
    key(QEvent::KeyPress, d.next);
    EXPECT_EQ(d.applied, 2);
    // Let go while another window had the input: its release never came here.
    held.erase(kReturnCode);
    d.next.hide();
    d.first.show();
    d.first.activateWindow();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return QGuiApplication::focusWindow() == d.first.windowHandle(); }));
    d.open->setFocus();
    held.insert(kReturnCode);
    key(QEvent::KeyPress, d.first);
    EXPECT_TRUE(d.next.isVisible()) << "the key came up elsewhere: this press opens the next window";
}

// The same with the X server's own auto-repeat under a window manager.
TEST(KeyRepeatsTest, AKeyHeldIntoTheNextWindowActsOnceOnTheRealKeyboardUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(TellKeyRepeatsByTheServer());
    NextDialog d;
    struct Counter : QObject {
        int* count;
        int releases = 0;
        QWidget* window;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || w->window() != window) return false;
            if (event->type() == QEvent::KeyPress) ++*count;
            if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) ++releases;
            return false;
        }
    } counter;
    counter.count = &d.nextKeys;
    counter.window = &d.next;
    QApplication::instance()->installEventFilter(&counter);
    d.first.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(d.first));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(d.first));
    ASSERT_TRUE(testsupport::WaitForTheInput(d.first));
    d.open->setFocus();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return d.open->hasFocus() && d.first.isActiveWindow(); }));
    keyboard.Press(testsupport::keysym::Return);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return d.NextHasTheInput() && d.nextKeys >= 4; }));
    keyboard.Release(testsupport::keysym::Return);
    // Qt takes a release followed at once by a press as a repeat: the next press waits
    // for this release to be delivered, as a user's finger would.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return counter.releases > 0; }));
    EXPECT_EQ(d.applied, 0) << "the held key's repeats";
    keyboard.Stroke(testsupport::keysym::Return);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return d.applied == 1; })) << "a new press";
    QApplication::instance()->removeEventFilter(&counter);
}

}  // namespace
}  // namespace platform::ui
