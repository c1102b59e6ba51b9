/*
 * Implements the two-channel instrument. Construction reads the offset port and the registry unit
 * setting into module-wide state. Initialize probes each channel's boards, names the channel and
 * creates it through the factory. The channel, base and name vectors are sized to the channel
 * count and indexed alike, so slot i describes channel i+1. Forwarding members reach the selected
 * channel through Current, which raises when that slot is empty.
 */
#include "instrument/Instrument.h"

#include "instrument/BoardPort.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"
#include "platform/portio/PortIO.h"
#include "platform/registry/Registry.h"

namespace instrument {

namespace reg = platform::registry;
using platform::AutomationError;

namespace {

constexpr const char* kBoardModel = "Tesvin";
constexpr const char* kSimulatedModel = "Tesvin (Simulation)";
constexpr const char* kUnitKey = "Software\\Kelvark";
constexpr const char* kUnitValue = "Metric";

// Board signatures the probe expects.
constexpr int kPulserIdPort = 11;
constexpr std::uint8_t kPulserId = 0xAF;
constexpr int kADCIdPort = 3;
constexpr std::uint8_t kADCId = 0xA8;
constexpr std::uint8_t kSignatureMask = 0xF8;
constexpr std::uint8_t kFarOffsetSignature = 0xB8;

bool SimulatesBoards(const platform::Variant& simulation) {
    // A missing argument counts as the board model text, so leaving it out allows simulation.
    if (simulation.IsMissing()) return true;
    // The match is exact, and a value that is not text never enables simulation.
    return simulation.Type() == platform::VarType::Text && simulation.ToText() == kBoardModel;
}

void SetUnits(bool metric) {
    Module().UnitText = metric ? "mm" : "in";
    Module().UnitFactor = metric ? 1.0f : 25.4f;
}

}  // namespace

Instrument::Instrument(ChannelFactory makeChannel, std::shared_ptr<PRWindowFactory> windows)
    : m_makeChannel(std::move(makeChannel)),
      m_channels(kChannelCount),
      m_pulserBases(kChannelCount),
      m_ADCBases(kChannelCount),
      m_channelNames(kChannelCount),
      m_session(m_channels, std::move(windows)) {
    // Only the top five bits are compared, so the low three bits of the port value never matter.
    const bool farOffset = (platform::portio::Inport(kOffsetPort) & kSignatureMask) == kFarOffsetSignature;
    // The far-offset signature selects 256; any other value selects 32.
    Module().ChannelOffset2 = farOffset ? 256 : 32;
    Module().AveragingDefault = 1;
    ReadUnitSystem();
}

std::shared_ptr<Instrument> Instrument::Create(ChannelFactory makeChannel, std::shared_ptr<PRWindowFactory> windows) {
    return std::make_shared<Instrument>(std::move(makeChannel), std::move(windows));
}

Instrument::~Instrument() {
    // Resetting front to back releases channel 1 before channel 2 instead of leaving the order to
    // the vector's destructor.
    for (auto& channel : m_channels) channel.reset();
}

void Instrument::ReadUnitSystem() {
    reg::RegKey key;
    // If the key can be neither opened nor created, metric applies and nothing is written.
    if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), kUnitKey, key) != reg::RegStatus::Success) {
        SetUnits(true);
        return;
    }
    std::string text = RegReadString(key, kUnitValue);
    if (text.empty()) text = "mm";
    // The default is written back for the next start; the unit holds even when the store refuses it.
    static_cast<void>(RegWriteString(key, kUnitValue, text));
    // Exact: "MM" is not millimetres.
    SetUnits(text == "mm");
}

Instrument::Boards Instrument::ProbeHardware(std::int16_t pulserBase, std::int16_t adcBase) {
    // A wrong pulser signature ends the probe before the ADC port is read.
    if (platform::portio::Inport(BoardPort(pulserBase, kPulserIdPort)) != kPulserId) return Boards::NotFound;
    const std::uint8_t adc = static_cast<std::uint8_t>(platform::portio::Inport(BoardPort(adcBase, kADCIdPort)));
    // Masking keeps the top five bits, so any ADC value from 0xA8 to 0xAF matches.
    return (adc & kSignatureMask) == kADCId ? Boards::Found : Boards::NotFound;
}

std::string Instrument::ChannelKey(const std::string& registryKey, int n) {
    std::string key = registryKey;
    // A trailing backslash is not doubled: "Host" and "Host\" both give "Host\Tesvin\Channel1".
    if (!key.ends_with('\\')) key += '\\';
    return key + kBoardModel + "\\Channel" + std::to_string(n);
}

std::int16_t Instrument::Initialize(const std::string& registryKey, const platform::Array& pulserBases,
                                    const platform::Array& adcBases, const platform::Variant& simulation) {
    const int count = kChannelCount;
    for (int n = 1; n <= count; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        // The old channel releases its board before its slot is cleared and refilled.
        if (m_channels[i]) m_channels[i]->ReleaseBoard();
        m_channels[i].reset();
        // A too-short array raises here, and channels already made stay in place.
        m_pulserBases[i] = pulserBases.Get(n - 1).ToInt16();
        m_ADCBases[i] = adcBases.Get(n - 1).ToInt16();
        if (ProbeHardware(m_pulserBases[i], m_ADCBases[i]) == Boards::Found) {
            m_channelNames[i] = kBoardModel;
        } else {
            // Without simulation the loop stops: this slot stays empty, later slots are not
            // visited, and the call still returns 0.
            if (!SimulatesBoards(simulation)) break;
            m_channelNames[i] = kSimulatedModel;
        }
        // A missing factory is treated like one that returns null.
        auto channel = m_makeChannel ? m_makeChannel() : nullptr;
        if (!channel) throw AutomationError(platform::err::MemberNotSupported);
        m_channels[i] = std::move(channel);
        m_channels[i]->Initialize(platform::Variant(ChannelKey(registryKey, n)), platform::Variant(m_pulserBases[i]),
                                  platform::Variant(m_ADCBases[i]));
        // Channel ids are zero-based, while keys number channels from 1.
        m_channels[i]->ChannelID(static_cast<std::int16_t>(n - 1));
    }
    return 0;
}

std::string Instrument::InstrumentName(std::int16_t channelID) const {
    if (channelID < 0 || channelID >= kChannelCount) return {};
    return m_channelNames[static_cast<std::size_t>(channelID)];
}

void Instrument::SetCurrentChannel(std::int16_t channel) {
    if (channel >= 0 && channel < kChannelCount) m_currentChannel = channel;
}

VOXTRA& Instrument::Current() const {
    const auto& channel = m_channels[static_cast<std::size_t>(m_currentChannel)];
    // Raised for a slot Initialize left empty, such as channel 2 after a missing board without
    // simulation.
    if (!channel) throw AutomationError(platform::err::ObjectNotSet);
    return *channel;
}

}  // namespace instrument
