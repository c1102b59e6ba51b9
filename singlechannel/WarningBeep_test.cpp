// The warning sound: two tones, high then low, by the speaker timer's reload values.
#include "singlechannel/WarningBeep.h"

#include <vector>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "platform/sound/Beep.h"

namespace {

using platform::sound::Tone;

TEST(WarningBeepTest, EachRefusalSoundsHighThenLow) {
    platform::sound::ScopedBeepRecorder recorder;
    const auto previous = instrument::SetWarningBeepHook({});
    instrument::WarningBeep();
    EXPECT_TRUE(recorder.Tones().empty());  // silent until the build installs it

    singlechannel::InstallWarningBeep();
    instrument::WarningBeep();
    instrument::WarningBeep();
    EXPECT_EQ(recorder.Tones(), (std::vector<Tone>{{0x10A9, 250}, {0x20A9, 250}, {0x10A9, 250}, {0x20A9, 250}}));
    instrument::SetWarningBeepHook(previous);
}

}  // namespace
