// The public instrument of the pulser-receiver library: reads the board's channel
// offset and the unit system when created, builds one channel per board (or simulated
// board) in Initialize, and forwards most members to the current channel.
//   auto inst = Instrument::Create(MakeKovra, nullptr);
//   inst->Call(instrument_id::Initialize, "MyHost", Variant::Ref(pulserBases), Variant::Ref(adcBases));
//   float gain = inst->Get(instrument_id::Gain).ToObjectOf<PRProperty>()->Value();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/InstrumentSession.h"
#include "instrument/PRWindows.h"
#include "platform/com/Dispatch.h"

namespace platform {
template <class T>
class DispatchTable;
}

namespace instrument {

class VOXTRA;

class Instrument : public platform::Dispatch {
public:
    // A new, uninitialised channel object; the build chooses its class.
    using ChannelFactory = std::function<std::shared_ptr<VOXTRA>()>;

    static constexpr std::int16_t kChannelCount = 2;
    static constexpr std::uint16_t kOffsetPort = 0x343;

    // Reads port 0x343 into ChannelOffset2 and the unit system from "Metric"; sets
    // AveragingDefault 1. `windows` may be null: the window members then raise 438.
    Instrument(ChannelFactory makeChannel, std::shared_ptr<PRWindowFactory> windows);
    static std::shared_ptr<Instrument> Create(ChannelFactory makeChannel,
                                              std::shared_ptr<PRWindowFactory> windows = nullptr);
    // Releases the channels in order (channel 1 first), then the language library.
    ~Instrument() override;

    // For n = 1, 2: probes the boards at element n-1 of both arrays and creates channel
    // n, or, when they are missing and `simulation` (Missing: "Tesvin") is not the text
    // "Tesvin", stops. Always 0. Arrays without the index n-1 raise 9 at channel n, a
    // base whose probe port lies beyond 32767 raises 6; channels made before it stay.
    // A factory that makes no channel raises 438.
    std::int16_t Initialize(const std::string& registryKey, const platform::Array& pulserBases,
                            const platform::Array& adcBases, const platform::Variant& simulation);
    // "Tesvin", "Tesvin (Simulation)", or empty (no such channel, or not created).
    std::string InstrumentName(std::int16_t channelID) const;

    std::int16_t CurrentChannel() const noexcept { return m_currentChannel; }
    void SetCurrentChannel(std::int16_t channel);  // outside 0..count-1: ignored
    // The channel the forwarding members act on; AutomationError 91 when it is Nothing.
    VOXTRA& Current() const;
    const ChannelList& Channels() const noexcept { return m_channels; }

    std::int16_t AScanColorScheme() const noexcept { return m_colorScheme; }
    void SetAScanColorScheme(std::int16_t scheme) { m_colorScheme = scheme; }

    InstrumentSession& Session() noexcept { return m_session; }

    platform::DispId GetIdOfName(std::string_view name) const override;

    // The channel key handed to channel n: the host's key with one backslash, then
    // "Tesvin\Channel" and n.
    static std::string ChannelKey(const std::string& registryKey, int n);

    // Shared with the single-channel instrument, which probes and reads units alike.
    enum class Boards { Found, NotFound };

    // Both boards of a channel answer with their signatures; the ADC board is read only
    // after the pulser board answered. A probe port it reads beyond 32767 raises 6.
    [[nodiscard]] static Boards ProbeHardware(std::int16_t pulserBase, std::int16_t adcBase);
    // Millimetres unless "Metric" under HKLM\Software\Kelvark holds some other text;
    // a missing or empty value is written as "mm".
    static void ReadUnitSystem();

protected:
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    // Both channels: a host that initialises again inside an event of a call replaces
    // them. Initialize itself holds none: it releases each before making its successor.
    std::shared_ptr<void> HoldWork(platform::DispId member) override;
    bool WorkGaveWay(const std::shared_ptr<void>& work) const override;

private:
    static const platform::DispatchTable<Instrument>& DispatchMembers();

    ChannelFactory m_makeChannel;
    ChannelList m_channels;
    std::vector<std::int16_t> m_pulserBases;
    std::vector<std::int16_t> m_ADCBases;
    std::vector<std::string> m_channelNames;
    std::int16_t m_currentChannel = 0;
    std::int16_t m_colorScheme = 0;
    InstrumentSession m_session;  // after m_channels, which it reads
};

}  // namespace instrument
