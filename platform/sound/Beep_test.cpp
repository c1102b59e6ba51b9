#include "platform/sound/Beep.h"

#include <gtest/gtest.h>

#include "platform/sound/WarningBeepHook.h"

namespace platform::sound {
namespace {

TEST(BeepTest, RecorderTakesTonesInOrderAndNestsOverThePrevious) {
    ScopedBeepRecorder outer;
    {
        ScopedBeepRecorder inner;
        Beep(280, 250);
        Beep(143, 250);
        EXPECT_EQ(inner.Tones(), (std::vector<Tone>{{280, 250}, {143, 250}}));
    }
    Beep(1000, 10);
    EXPECT_EQ(outer.Tones(), (std::vector<Tone>{{1000, 10}}));
}

TEST(BeepTest, WarningBeepHookIsSilentUntilSetAndHandsBackThePrevious) {
    ScopedBeepRecorder rec;
    RunWarningBeepHook();
    EXPECT_TRUE(rec.Tones().empty());

    auto previous = SetWarningBeepHook([] { Beep(440, 100); });
    EXPECT_FALSE(previous);
    RunWarningBeepHook();
    RunWarningBeepHook();
    EXPECT_EQ(rec.Tones(), (std::vector<Tone>{{440, 100}, {440, 100}}));

    // A hook that removes itself while it runs finishes its own call.
    SetWarningBeepHook([] {
        SetWarningBeepHook({});
        Beep(1, 1);
    });
    RunWarningBeepHook();
    RunWarningBeepHook();
    EXPECT_EQ(rec.Tones().size(), 3u);
    EXPECT_EQ(rec.Tones().back(), (Tone{1, 1}));
}

}  // namespace
}  // namespace platform::sound
