// The warning sound: two tones, high then low, by the speaker timer's reload values; the
// call returns once both have sounded.
#include "singlechannel/WarningBeep.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/sound/Beep.h"

namespace {

using platform::clock::ClockWait;
using platform::sound::Tone;

TEST(WarningBeepTest, EachRefusalSoundsHighThenLowAndReturnsAfterBoth) {
    auto clock = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock scope(clock);
    platform::sound::ScopedBeepRecorder recorder;
    const auto previous = instrument::SetWarningBeepHook({});
    instrument::WarningBeep();
    EXPECT_TRUE(recorder.Tones().empty());  // silent until the build installs it
    EXPECT_TRUE(clock->Waits().empty());

    singlechannel::InstallWarningBeep();
    instrument::WarningBeep();
    EXPECT_EQ(clock->TickCount(), 500u) << "both quarter seconds have passed";
    instrument::WarningBeep();
    EXPECT_EQ(recorder.Tones(), (std::vector<Tone>{{0x10A9, 250}, {0x20A9, 250}, {0x10A9, 250}, {0x20A9, 250}}));
    EXPECT_EQ(clock->Waits(), (std::vector<ClockWait>{{500}, {500}}));
    instrument::SetWarningBeepHook(previous);
}

}  // namespace
