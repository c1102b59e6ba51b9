/*
 * Builds the demo's steel-block scene and installs a one-channel virtual board carrying it on the
 * port bus, or empties the bus again.
 */
#include "host/DemoBoard.h"

#include "platform/portio/PortIO.h"

namespace host {

platform::board::Scene DemoBoard::SteelBlock() {
    platform::board::Scene scene;
    scene.block = {kThicknessMm, kVelocityMps, 0.01, {{kFlawDepthMm, 0.5}}};
    scene.probe = {5.0, 0.0};
    return scene;
}

std::shared_ptr<platform::board::VirtualBoard> DemoBoard::Install() {
    using platform::board::DigitizerModel;
    auto board = std::make_shared<platform::board::VirtualBoard>(
        platform::board::BoardConfig{.model = DigitizerModel::First, .channels = 1});
    // A board whose scene is refused is never installed: the bus is left as it was, and the caller
    // gets null.
    if (!board->SetScene(0, SteelBlock())) return nullptr;
    platform::portio::SetPortBus(board);
    return board;
}

void DemoBoard::Remove() { platform::portio::SetPortBus(nullptr); }

}  // namespace host
