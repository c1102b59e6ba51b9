// The demo's four-channel view: the multichannel A-scan control on four virtual
// boards, each probe over its own flaw depth, shown as a 2 × 2 grid.
//   auto board = MultiDemo::Install();                      // four boards on the bus
//   MultiDemo::Apply(*control);  control->Call(polyva::id::StartOperation);
#pragma once

#include <memory>

#include "platform/board/VirtualBoard.h"
#include "platform/com/Dispatch.h"

namespace host {

class MultiDemo {
public:
    static constexpr int kChannels = 4;
    static constexpr std::uint16_t kBoardSpacing = 0x100;  // ports between two boards
    static constexpr double kFlawDepthsMm[kChannels] = {6.0, 10.0, 14.0, 18.0};

    // Four boards of the multichannel digitizer at 0x240, 0x340, 0x440 and 0x540.
    [[nodiscard]] static std::shared_ptr<platform::board::VirtualBoard> Install();
    // Channel offsets, the first board as master, the time window, gate A, the grid.
    static void Apply(platform::Dispatch& control);
};

}  // namespace host
