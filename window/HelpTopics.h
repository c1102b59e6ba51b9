// The instrument window's help topics: a panel slot's by menu page (and, on two pages, by
// a setting of the current channel), the command buttons' and the read-out's; 0: none.
//   HelpTopics::Slot({.page = 5, .slot = 3, .setupGate = 1})   // 2080
//   HelpTopics::Button(FormButtonId::CmdSave)                  // 2360
#pragma once

#include <cstdint>

#include "window/KovraPRSurface.h"

namespace window {

class HelpTopics {
public:
    static constexpr std::uint32_t kTbsTopic = 2440;

    struct SlotAsk {
        std::int16_t page = 0;  // MenuNo
        int slot = 1;           // 1..5
        bool button = false;    // the slot button's HelpRequest rather than a right click
        bool fftDisplay = false;     // the current channel's Display is FFT
        std::int16_t setupGate = 0;  // the current channel's SetupGate: 0 gate A
    };
    static std::uint32_t Slot(const SlotAsk& ask);
    // Whether the slot's topic depends on the channel's display or setup gate.
    static bool NeedsChannel(std::int16_t page, int slot);
    static std::uint32_t Button(FormButtonId id);
    static std::uint32_t Spot(HelpSpot spot);
};

}  // namespace window
