/*
 * Maps I/O ports onto per-channel board models. Channel i has its pulser block at pulserBase +
 * i*channelOffset and its digitizer block at adcBase + i*channelOffset. Every access is first
 * decoded to a channel and a register offset, then forwarded. Word accesses are split into two
 * byte accesses, except reads of the digitizer's data port, which go straight to the channel as
 * whole samples. Scene, shot mode and inspection calls reach channels by index.
 */
#include "platform/board/VirtualBoard.h"

namespace platform::board {
namespace {

// Builds one channel per configured count, all of the configured model. A count of zero or less
// builds none, and then every port reads as an empty bus.
std::vector<std::unique_ptr<BoardChannel>> MakeChannels(const BoardConfig& config) {
    std::vector<std::unique_ptr<BoardChannel>> channels;
    for (int i = 0; i < config.channels; ++i) channels.push_back(std::make_unique<BoardChannel>(config.model));
    return channels;
}

}  // namespace

// channels_ is const, so the set of channels is fixed after construction and Decode can hand out
// raw pointers into it.
VirtualBoard::VirtualBoard(BoardConfig config) : config_(config), channels_(MakeChannels(config)) {}

std::uint16_t VirtualBoard::PulserBase(int channel) const {
    // The sum is truncated to 16 bits, e.g. channel 1 with base 800 and offset 256 gives port
    // 1056.
    return static_cast<std::uint16_t>(config_.pulserBase + channel * config_.channelOffset);
}

std::uint16_t VirtualBoard::AdcBase(int channel) const {
    return static_cast<std::uint16_t>(config_.adcBase + channel * config_.channelOffset);
}

VirtualBoard::Decoded VirtualBoard::Decode(std::uint16_t port) const {
    // Channels are tried in order, and within a channel the pulser before the digitizer, so if
    // windows overlap the first match wins.
    for (int i = 0; i < ChannelCount(); ++i) {
        // The difference is cast to 16 bits, so a port below the base wraps to a large value and
        // fails the bound check. One compare thus tests both ends, e.g. 0x240 - 800 wraps to
        // 0xFF20.
        const int pulser = static_cast<std::uint16_t>(port - PulserBase(i));
        if (pulser < PulserReceiverRegs::kPortCount) return {Device::Pulser, channels_[i].get(), pulser};
        const int digitizer = static_cast<std::uint16_t>(port - AdcBase(i));
        if (digitizer < Digitizer::kPortCount) return {Device::Digitizer, channels_[i].get(), digitizer};
    }
    // A default Decoded means Device::None with no channel.
    return {};
}

std::uint8_t VirtualBoard::ReadByte(std::uint16_t port) {
    const Decoded d = Decode(port);
    switch (d.device) {
    case Device::Pulser: return d.channel->ReadPulser(d.offset);
    case Device::Digitizer: return d.channel->ReadDigitizer(d.offset);
    case Device::None: break;
    }
    // Unmapped ports read 0xFF, like an empty bus.
    return 0xFF;
}

void VirtualBoard::WriteByte(std::uint16_t port, std::uint8_t value) {
    const Decoded d = Decode(port);
    switch (d.device) {
    case Device::Pulser: d.channel->WritePulser(d.offset, value); break;
    case Device::Digitizer: d.channel->WriteDigitizer(d.offset, value); break;
    case Device::None: break;
    }
}

std::uint16_t VirtualBoard::ReadWord(std::uint16_t port) {
    const Decoded d = Decode(port);
    // A data-port word is one sample and steps the read pointer once; two byte reads would not
    // give that.
    if (d.device == Device::Digitizer && d.offset == Digitizer::kDataPort) return d.channel->ReadDataWord();
    // The low byte comes from port and the high byte from port+1. On unmapped ports both read
    // 0xFF, giving 0xFFFF.
    const std::uint8_t low = ReadByte(port);
    return static_cast<std::uint16_t>(low | (ReadByte(static_cast<std::uint16_t>(port + 1)) << 8));
}

void VirtualBoard::ReadWords(std::uint16_t port, std::span<std::uint16_t> words) {
    const Decoded d = Decode(port);
    if (d.device == Device::Digitizer && d.offset == Digitizer::kDataPort) {
        d.channel->ReadDataWords(words);
        return;
    }
    // Any other port is handed to the base PortBus implementation.
    PortBus::ReadWords(port, words);
}

void VirtualBoard::WriteWord(std::uint16_t port, std::uint16_t value) {
    // The low byte goes to port and the high byte to port+1, e.g. 0xFF64 to 0x346 puts 0x64 in
    // register 6 and 0xFF in register 7.
    WriteByte(port, static_cast<std::uint8_t>(value));
    WriteByte(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

bool VirtualBoard::SetScene(int channel, const Scene& scene) {
    // A bad index returns false here, while the inspection accessors below use at() and throw
    // std::out_of_range.
    if (channel < 0 || channel >= ChannelCount()) return false;
    return channels_[channel]->SetScene(scene);
}

void VirtualBoard::SetShotMode(ShotMode mode) {
    for (const auto& channel : channels_) channel->SetShotMode(mode);
}

Scene VirtualBoard::CurrentScene(int channel) const {
    return channels_.at(channel)->CurrentScene();
}

std::uint8_t VirtualBoard::PulserRegister(int channel, int offset) const {
    return channels_.at(channel)->PulserRegister(offset);
}

std::uint8_t VirtualBoard::DigitizerRegister(int channel, int offset) const {
    return channels_.at(channel)->DigitizerRegister(offset);
}

FrontEnd VirtualBoard::FrontEndSettings(int channel) const {
    return channels_.at(channel)->FrontEndSettings();
}

AcquisitionInfo VirtualBoard::Acquisition(int channel) const {
    return channels_.at(channel)->Acquisition();
}

}  // namespace platform::board
