// The virtual board the demo runs on: one channel with the first digitizer model,
// the one the VISTEL build recognises, under a probe on a 25 mm steel block.
//   auto board = DemoBoard::Install();   // every port access now reaches it
//   ...; DemoBoard::Remove();
#pragma once

#include <memory>

#include "platform/board/BoardScene.h"
#include "platform/board/VirtualBoard.h"

namespace host {

class DemoBoard {
public:
    static constexpr double kThicknessMm = 25.0;
    static constexpr double kVelocityMps = 5920.0;
    static constexpr double kFlawDepthMm = 12.0;

    // The block: back wall at 25 mm, a flaw echoing half as strong at 12 mm.
    static platform::board::Scene SteelBlock();
    // A board with the steel block under channel 0, installed on the port bus.
    [[nodiscard]] static std::shared_ptr<platform::board::VirtualBoard> Install();
    // Puts the empty bus back.
    static void Remove();
};

}  // namespace host
