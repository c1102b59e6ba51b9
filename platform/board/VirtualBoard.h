// The boards on the I/O bus without hardware: per channel a pulser-receiver board and
// a digitizer whose every shot samples a simulated A-scan of the host's scene.
//   auto board = std::make_shared<VirtualBoard>(BoardConfig{.model = DigitizerModel::First});
//   (void)board->SetScene(0, scene);
//   SetPortBus(board);
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/board/BoardChannel.h"
#include "platform/board/BoardScene.h"
#include "platform/board/Digitizer.h"
#include "platform/board/PulserReceiverRegs.h"
#include "platform/portio/PortBus.h"

namespace platform::board {

struct BoardConfig {
    // Second by default: the multichannel control recognises only its signature,
    // and at offset 256 port 0x343 then reads it and selects that offset.
    DigitizerModel model = DigitizerModel::Second;
    int channels = 2;
    std::uint16_t channelOffset = 256;
    std::uint16_t pulserBase = 800;
    std::uint16_t adcBase = 0x240;
};

class VirtualBoard final : public platform::portio::PortBus {
public:
    explicit VirtualBoard(BoardConfig config = {});

    // Ports no board decodes read like an empty bus. A word access to a register
    // other than the sample data is a byte access to it and to the next port.
    std::uint8_t ReadByte(std::uint16_t port) override;
    void WriteByte(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t ReadWord(std::uint16_t port) override;
    void WriteWord(std::uint16_t port, std::uint16_t value) override;
    // A run from the sample data register is one lock and one copy.
    void ReadWords(std::uint16_t port, std::span<std::uint16_t> words) override;

    const BoardConfig& Config() const { return config_; }
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    std::uint16_t PulserBase(int channel) const;
    std::uint16_t AdcBase(int channel) const;

    // Fails for a channel the board does not have or a scene it cannot place.
    [[nodiscard]] bool SetScene(int channel, const Scene& scene);
    void SetShotMode(ShotMode mode);  // every channel

    // For tests and the demo: what the system wrote and what it means. The channel
    // must exist (std::out_of_range otherwise).
    Scene CurrentScene(int channel) const;
    std::uint8_t PulserRegister(int channel, int offset) const;
    std::uint8_t DigitizerRegister(int channel, int offset) const;
    FrontEnd FrontEndSettings(int channel) const;
    AcquisitionInfo Acquisition(int channel) const;

private:
    enum class Device : std::uint8_t { None, Pulser, Digitizer };
    struct Decoded {
        Device device = Device::None;
        BoardChannel* channel = nullptr;
        int offset = 0;
    };
    Decoded Decode(std::uint16_t port) const;

    const BoardConfig config_;
    const std::vector<std::unique_ptr<BoardChannel>> channels_;  // each locks itself
};

}  // namespace platform::board
