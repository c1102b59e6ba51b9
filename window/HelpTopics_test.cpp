/*
 * Checks the help topic numbers that HelpTopics returns: Slot takes a page, slot, button flag, FFT
 * display flag and setup gate, Button takes a form button and Spot a readout spot. A topic of 0
 * means there is no help for that place.
 */
#include "window/HelpTopics.h"

#include <gtest/gtest.h>

namespace window {
namespace {

// The same slot can lead to different topics depending on the flags: page 0 slot 1 gives 1730 with
// button set and 2450 without. On page 5, slots 3 and 4 change with setupGate (2060/2070 at 0,
// 2080/2090 at 1). Page 2 changes with fftDisplay. Pages 8 and -1 give 0.
TEST(HelpTopics, SlotTopicsByPageSlotAndChannelSetting) {
    struct Case {
        HelpTopics::SlotAsk ask;
        std::uint32_t topic;
    };
    // Each row is the ask and the topic expected for it; fields left out keep their default
    // values.
    const Case cases[] = {
        {{.page = 0, .slot = 1, .button = true}, 1730},
        {{.page = 0, .slot = 1}, 2450},
        {{.page = 7, .slot = 1, .button = true}, 1730},
        {{.page = 1, .slot = 1, .button = true}, 0},  // PULSER's slot 1 has none
        {{.page = 1, .slot = 1}, 0},
        {{.page = 0, .slot = 5, .button = true}, 1810},
        {{.page = 1, .slot = 2}, 1830},
        {{.page = 2, .slot = 2}, 0},  // the receiver's slot 2 only in the FFT display
        {{.page = 2, .slot = 2, .fftDisplay = true}, 3640},
        {{.page = 2, .slot = 3}, 1890},
        {{.page = 2, .slot = 3, .fftDisplay = true}, 3670},
        {{.page = 2, .slot = 4, .fftDisplay = true}, 3540},
        {{.page = 3, .slot = 4}, 1950},
        {{.page = 4, .slot = 5}, 2040},
        {{.page = 5, .slot = 2}, 1750},
        {{.page = 5, .slot = 3, .setupGate = 0}, 2060},
        {{.page = 5, .slot = 4, .setupGate = 0}, 2070},
        {{.page = 5, .slot = 3, .setupGate = 1}, 2080},
        {{.page = 5, .slot = 4, .setupGate = 1}, 2090},
        {{.page = 5, .slot = 5, .setupGate = 1}, 2100},
        {{.page = 6, .slot = 3}, 1930},
        {{.page = 7, .slot = 2}, 2170},
        {{.page = 7, .slot = 5}, 2220},
        {{.page = 8, .slot = 2}, 0},
        {{.page = -1, .slot = 2}, 0},
    };
    for (const auto& c : cases) {
        // All fields of the ask go into the trace, because every row fails at the same EXPECT
        // line.
        SCOPED_TRACE(testing::Message() << "page " << c.ask.page << " slot " << c.ask.slot << " button " << c.ask.button
                                        << " fft " << c.ask.fftDisplay << " gate " << c.ask.setupGate);
        EXPECT_EQ(HelpTopics::Slot(c.ask), c.topic);
    }
}

TEST(HelpTopics, ButtonsAndReadout) {
    // CmdMenuLeft and CmdMenuRight share topic 2340, while CmdAmp and optChannel1 expect 0 (no
    // topic).
    const std::pair<FormButtonId, std::uint32_t> buttons[] = {
        {FormButtonId::CmdExit, 2260},     {FormButtonId::CmdFreeze, 2280}, {FormButtonId::CmdMenuLeft, 2340},
        {FormButtonId::CmdMenuRight, 2340}, {FormButtonId::CmdSave, 2360},  {FormButtonId::CmdOpen, 2380},
        {FormButtonId::CmdPrint, 2400},    {FormButtonId::CmdDGS, 2430},    {FormButtonId::CmdTbs, 2440},
        {FormButtonId::CmdAmp, 0},         {FormButtonId::optChannel1, 0},
    };
    for (const auto& [id, topic] : buttons) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(HelpTopics::Button(id), topic);
    }
    // The alarm and measure readouts are looked up by HelpSpot through Spot, not by form button.
    EXPECT_EQ(HelpTopics::Spot(HelpSpot::LblAlarm), 2290u);
    EXPECT_EQ(HelpTopics::Spot(HelpSpot::AlarmA), 2300u);
    EXPECT_EQ(HelpTopics::Spot(HelpSpot::AlarmB), 2310u);
    EXPECT_EQ(HelpTopics::Spot(HelpSpot::Measure), 2320u);
    EXPECT_EQ(HelpTopics::Spot(HelpSpot::MeasureCaption), 2330u);
}

}  // namespace
}  // namespace window
