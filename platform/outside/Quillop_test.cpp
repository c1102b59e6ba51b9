#include "platform/outside/Quillop.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include "testsupport/WidgetInput.h"

namespace platform::outside {
namespace {

// A focused control of some window: it records the keys that reach it.
class KeyTarget : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

TEST(QuillopTest, FunctionKeysOfAnyWindowGiveTheirIndexWhileSomeoneListens) {
    QWidget host;
    Quillop notifier(&host);
    KeyTarget otherWindow;

    testsupport::WidgetInput(otherWindow).Key(Qt::Key_F5);  // nobody listens: the key goes on
    EXPECT_EQ(otherWindow.keys, (std::vector<int>{Qt::Key_F5}));

    std::vector<std::int16_t> sunk;
    notifier.Events()->Connect([&](DispId id, Args& args) {
        EXPECT_EQ(id, Quillop::kEventHotKeyPressed);
        sunk.push_back(args.at(0).ToInt16());
    });
    std::vector<std::int16_t> signalled;
    auto c = notifier.HotKeyPressed.Connect([&](std::int16_t index) { signalled.push_back(index); });

    otherWindow.keys.clear();
    for (int key : {Qt::Key_F1, Qt::Key_F12, Qt::Key_F13, Qt::Key_Up}) testsupport::WidgetInput(otherWindow).Key(key);
    EXPECT_EQ(sunk, (std::vector<std::int16_t>{1, 12}));
    EXPECT_EQ(signalled, sunk);
    EXPECT_EQ(otherWindow.keys, (std::vector<int>{Qt::Key_F13, Qt::Key_Up}));  // hot keys are taken
}

}  // namespace
}  // namespace platform::outside
