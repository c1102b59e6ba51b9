// The pulser settings of one channel (damping, tuning, pulse width, pulse repetition,
// firing level) written to the pulser registers, and firing switched on and off.
//   KovraPul pul;  pul.m_ADBase = 576;  pul.SetBaseAddress(800);
//   pul.SetFiring(FiringState::On);   // firing level to P+4, PRF to the control or the digitizer
//   pul.Damping()->SetValue(0);       // "25 _W": strobe P+1, code on P+0
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "instrument/PRProperty.h"
#include "platform/base/Signal.h"
#include "platform/portio/BoardClaim.h"

namespace platform {
class Dispatch;
}
namespace platform::registry {
class RegKey;
enum class RegStatus : std::int32_t;
}

namespace instrument {

class ParamFile;

enum class FiringState { Off, On };

class KovraPul {
public:
    static constexpr std::int16_t kFiringLevels = 18;
    static constexpr std::int16_t kDefaultFiringLevel = 14;

    KovraPul();
    // Clears the firing level and P+5 when there is a board.
    ~KovraPul();
    // Clears the firing level and turns the pulser off, once: at the channel's release or,
    // failing that, at its end.
    void ReleaseBoard();
    KovraPul(const KovraPul&) = delete;
    KovraPul& operator=(const KovraPul&) = delete;

    // Raised before a changed setting is written; also without a board.
    platform::Signal<> ChangeOccured;

    // ADC base address; the owner sets it before the pulser base.
    std::int16_t m_ADBase = 0;

    // The window's multichannel A-scan control (or null): while set, firing hands the
    // PRF to the control's channel `ChannelID` instead of the digitizer's divider.
    void SetAScan(std::shared_ptr<platform::Dispatch> control) {
        if (!m_ownDivider) m_AScan = std::move(control);
    }
    const std::shared_ptr<platform::Dispatch>& AScan() const noexcept { return m_AScan; }
    void SetChannelID(std::int16_t id) { m_channelID = id; }
    std::int16_t ChannelID() const noexcept { return m_channelID; }
    // While set, PRF changes of this channel are undone.
    void SetSlave(bool slave) { m_slave = slave; }
    bool Slave() const noexcept { return m_slave; }

    // Keeps the port base (0: no board, nothing is written) and creates the four settings
    // afresh, each default reaching the board at once.
    void SetBaseAddress(std::int16_t address);
    // The claim every register write goes through, given before SetBaseAddress by the
    // channel that owns the boards; without one SetBaseAddress claims them itself.
    void SetBoard(std::shared_ptr<platform::portio::BoardClaim> board) { m_board = std::move(board); }
    // A board without a PRF-capable control: firing is on from the start (so the PRF
    // default reaches the divider with the base address), the divider is always written
    // here, stopping writes zeros, and the ADC control port is left alone. Before
    // SetBaseAddress.
    void UseOwnDivider() {
        m_ownDivider = true;
        m_AScan.reset();
        m_firing = FiringState::On;
    }
    std::int16_t BaseAddress() const noexcept { return m_baseAddress; }

    // The settings; null before SetBaseAddress.
    const std::shared_ptr<PRProperty>& PRF() const noexcept { return m_prf; }
    const std::shared_ptr<PRProperty>& PulseWidth() const noexcept { return m_pulseWidth; }
    const std::shared_ptr<PRProperty>& Tuning() const noexcept { return m_tuning; }
    const std::shared_ptr<PRProperty>& Damping() const noexcept { return m_damping; }

    void SetFiring(FiringState state);
    FiringState Firing() const noexcept { return m_firing; }
    // Levels outside 0..17 are ignored; the code goes to P+4 whether firing or not.
    void SetFiringLevelIndex(std::int16_t index);
    std::int16_t FiringLevelIndex() const noexcept { return m_firingLevel; }

    // The members below need the settings: before SetBaseAddress they throw
    // platform::AutomationError 91 (object not set).

    // Activates the settings for the page and shows the window's firing-level button on page 1.
    void SetMenuNo(std::int16_t menuNo);
    void SetEnabled(bool enabled);
    bool Enabled() const noexcept { return m_enabled; }
    // Re-captions damping and PRF from language library `handle` (0: built-in texts).
    void SetLanguage(std::uint32_t handle);

    // Subkey "Pulser" of an open channel key. A key that cannot be opened is passed over
    // by the load. A stored setting that is not a number ends the load with its error; a
    // bad firing level gives level 14. The save answers the first failure to create the
    // key or write a value.
    [[nodiscard]] platform::registry::RegStatus SavePulserSettings(const platform::registry::RegKey& channelKey) const;
    LoadResult LoadPulserSettings(const platform::registry::RegKey& channelKey);

    // The pulser record of a parameter file: pulse width, damping, PRF, tuning, firing
    // level (files before version 2 have no level and give 14).
    void WriteToFile(ParamFile& file, std::int32_t& position) const;
    LoadResult ReadFromFile(const ParamFile& file, std::int32_t& position);

private:
    void CreateSettings();
    void RequireSettings() const;
    void Connect(PRProperty& setting, void (KovraPul::*changed)(), bool lockMessage);
    void Write(int offset, int value) const;
    void WriteAdc(int offset, int value) const;
    void WriteDivider(std::int32_t divider) const;
    // Takes a level read from stored data, 14 when it lies outside the levels, and
    // writes its code without a change event.
    void RestoreFiringLevel(std::int32_t index);

    void OnDampingChanged();
    void OnTuningChanged();
    void OnPulseWidthChanged();
    void OnPRFChanged();
    void OnParamLocked();

    std::int16_t m_baseAddress = 0;
    std::shared_ptr<platform::portio::BoardClaim> m_board;
    bool m_boardReleased = false;
    bool m_ownDivider = false;
    std::shared_ptr<platform::Dispatch> m_AScan;
    std::int16_t m_channelID = 0;
    bool m_slave = false;
    std::int16_t m_menuNo = 0;
    std::uint32_t m_language = 0;
    bool m_enabled = true;
    FiringState m_firing = FiringState::Off;
    std::int16_t m_firingLevel = kDefaultFiringLevel;
    std::shared_ptr<PRProperty> m_tuning, m_damping, m_pulseWidth, m_prf;
    std::vector<platform::ScopedConnection> m_connections;  // to the settings above
};

}  // namespace instrument
