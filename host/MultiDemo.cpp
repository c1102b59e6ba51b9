/*
 * Install builds one virtual board whose kChannels channels start kBoardSpacing ports apart, gives
 * each channel the demo steel block with a single reflector at its own depth and its own seed, and
 * only then puts the board on the port bus. Apply sets matching per-channel properties on the
 * control, then the layout and multi mode.
 */
#include "host/MultiDemo.h"

#include "controls/multiascan/ids/PolyvaIds.h"
#include "host/DemoBoard.h"
#include "platform/portio/PortIO.h"

namespace host {

std::shared_ptr<platform::board::VirtualBoard> MultiDemo::Install() {
    auto board = std::make_shared<platform::board::VirtualBoard>(platform::board::BoardConfig{
        .model = platform::board::DigitizerModel::Second, .channels = kChannels, .channelOffset = kBoardSpacing});
    for (int i = 0; i < kChannels; ++i) {
        platform::board::Scene scene = DemoBoard::SteelBlock();
        scene.block.reflectors = {{kFlawDepthsMm[i], 0.5}};
        scene.seed = static_cast<std::uint32_t>(i + 1);
        // A refused scene returns null before SetPortBus, so no board is left on the bus.
        if (!board->SetScene(i, scene)) return nullptr;
    }
    platform::portio::SetPortBus(board);
    return board;
}

void MultiDemo::Apply(platform::Dispatch& control) {
    using namespace polyva;
    control.Put(id::ChannelsCount, std::int16_t{kChannels});
    for (std::int16_t i = 0; i < kChannels; ++i) {
        // i × 0x100 gives 0, 256, 512 and 768, the same spacing as the board's channelOffset.
        control.Put(id::ChannelOffset, i, static_cast<std::int16_t>(i * kBoardSpacing));
        control.Put(id::MasterChannel, i, i == 0);
        control.Put(id::USVelocity, i, static_cast<float>(DemoBoard::kVelocityMps));
        control.Put(id::Range, i, 60.0f);
        control.Put(id::PRF, i, std::int16_t{100});
        // Gate A opens 2 mm above each channel's flaw and is 5 mm wide; for the 6 mm flaw it spans
        // 4 to 9 mm.
        control.Put(id::GateAStart, i, static_cast<float>(kFlawDepthsMm[i] - 2.0));
        control.Put(id::GateAWidth, i, 5.0f);
        control.Put(id::GateAThreshold, i, std::int16_t{20});
        control.Put(id::GateAVisible, i, true);
    }
    control.Call(id::SetMultiLayout, std::int16_t{2}, std::int16_t{2}, std::int16_t{2}, std::int16_t{2});
    control.Put(id::MultiMode, true);
}

}  // namespace host
