#include "window/HelpTopics.h"

#include <array>

namespace window {

namespace {

// By menu page, slots 2 to 5; the pages and slots that depend on the channel are left 0.
constexpr std::array<std::array<std::uint32_t, 4>, 8> kSlotTopics = {{
    {1750, 1770, 1790, 1810},  // BASICS
    {1830, 1840, 1850, 1860},  // PULSER
    {0, 0, 3540, 1810},        // RECEIVER
    {1920, 1930, 1950, 1970},  // GATE A
    {1990, 2000, 2020, 2040},  // GATE B
    {1750, 0, 0, 2100},        // ALARM
    {2110, 1930, 2150, 2160},  // DAC/TCG
    {2170, 2190, 2200, 2220},  // MEASURE
}};

constexpr std::int16_t kPulserPage = 1, kReceiverPage = 2, kAlarmPage = 5;

}  // namespace

bool HelpTopics::NeedsChannel(std::int16_t page, int slot) {
    return (page == kReceiverPage && (slot == 2 || slot == 3)) || (page == kAlarmPage && (slot == 3 || slot == 4));
}

std::uint32_t HelpTopics::Slot(const SlotAsk& ask) {
    if (ask.page < 0 || ask.page > 7 || ask.slot < 1 || ask.slot > 5) return 0;
    if (ask.slot == 1) {
        if (ask.page == kPulserPage) return 0;
        return ask.button ? 1730 : 2450;
    }
    if (ask.page == kReceiverPage && ask.slot == 2) return ask.fftDisplay ? 3640 : 0;
    if (ask.page == kReceiverPage && ask.slot == 3) return ask.fftDisplay ? 3670 : 1890;
    if (ask.page == kAlarmPage && ask.slot == 3) return ask.setupGate == 0 ? 2060 : 2080;
    if (ask.page == kAlarmPage && ask.slot == 4) return ask.setupGate == 0 ? 2070 : 2090;
    return kSlotTopics[static_cast<std::size_t>(ask.page)][static_cast<std::size_t>(ask.slot - 2)];
}

std::uint32_t HelpTopics::Button(FormButtonId id) {
    switch (id) {
        case FormButtonId::CmdExit: return 2260;
        case FormButtonId::CmdFreeze: return 2280;
        case FormButtonId::CmdMenuLeft:
        case FormButtonId::CmdMenuRight: return 2340;
        case FormButtonId::CmdSave: return 2360;
        case FormButtonId::CmdOpen: return 2380;
        case FormButtonId::CmdPrint: return 2400;
        case FormButtonId::CmdDGS: return 2430;
        // The t-B-scan topic: the help file's next number after the DGS button's.
        case FormButtonId::CmdTbs: return kTbsTopic;
        // The dialog and tool buttons and the channel choice have no topic.
        default: return 0;
    }
}

std::uint32_t HelpTopics::Spot(HelpSpot spot) {
    switch (spot) {
        case HelpSpot::LblAlarm: return 2290;
        case HelpSpot::AlarmA: return 2300;
        case HelpSpot::AlarmB: return 2310;
        case HelpSpot::Measure: return 2320;
        case HelpSpot::MeasureCaption: return 2330;
    }
    return 0;
}

}  // namespace window
