// The receiver settings of one channel (gain, pulser mode, filters, frequency band):
// each change is written at once to the receiver registers of the pulser-receiver board.
//   KovraRec rec;  rec.ChangeOccured.Connect([&] { OnReceiverChange(); });
//   rec.SetBaseAddress(800);      // creates the settings and programs their defaults
//   rec.Gain()->SetValue(42);     // P+12, P+13, P+7
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "instrument/PRProperty.h"
#include "platform/base/Signal.h"
#include "platform/portio/BoardClaim.h"

namespace platform::registry {
class RegKey;
enum class RegStatus : std::int32_t;
}

namespace instrument {

class ParamFile;

class KovraRec {
public:
    KovraRec();
    ~KovraRec();
    KovraRec(const KovraRec&) = delete;
    KovraRec& operator=(const KovraRec&) = delete;

    // Raised before the registers of a changed setting are written; the library-wide
    // GainChanging is true while it is raised for a gain change.
    platform::Signal<> ChangeOccured;

    // Keeps the port base (0: no board, nothing is written or raised), clears P+18 and
    // creates the six settings afresh, each default reaching the board at once.
    void SetBaseAddress(std::int16_t address);
    std::int16_t BaseAddress() const noexcept { return m_baseAddress; }
    // The claim every register write goes through, given before SetBaseAddress by the
    // channel that owns the board; without one SetBaseAddress claims it itself.
    void SetBoard(std::shared_ptr<platform::portio::BoardClaim> board) { m_board = std::move(board); }

    // The settings; null before SetBaseAddress.
    const std::shared_ptr<PRProperty>& Gain() const noexcept { return m_gain; }
    const std::shared_ptr<PRProperty>& PulserMode() const noexcept { return m_mode; }
    const std::shared_ptr<PRProperty>& BPF() const noexcept { return m_bpf; }
    const std::shared_ptr<PRProperty>& HPF() const noexcept { return m_hpf; }
    const std::shared_ptr<PRProperty>& LPF() const noexcept { return m_lpf; }
    const std::shared_ptr<PRProperty>& Freq() const noexcept { return m_freq; }

    // The members below need the settings: before SetBaseAddress they throw
    // platform::AutomationError 91 (object not set).

    // Locks or unlocks the user settings (gain, pulser mode, filter, band).
    void SetEnabled(bool enabled);
    bool Enabled() const noexcept { return m_enabled; }
    void SetMenuNo(std::int16_t menuNo);
    // Re-captions the settings from language library `handle` (0: built-in texts).
    void SetLanguage(std::uint32_t handle);

    // Subkey "Receiver" of an open channel key. A key that cannot be opened is passed
    // over by the load. A stored text that is not a number ends the load with its error.
    // The save answers the first failure to create the key or write a value.
    [[nodiscard]] platform::registry::RegStatus SaveReceiverSettings(const platform::registry::RegKey& channelKey) const;
    LoadResult LoadReceiverSettings(const platform::registry::RegKey& channelKey);

    // The receiver record of a parameter file: gain, band, filter, pulser mode.
    void WriteToFile(ParamFile& file, std::int32_t& position) const;
    LoadResult ReadFromFile(const ParamFile& file, std::int32_t& position);

private:
    void CreateSettings();
    void RequireSettings() const;
    void Connect(PRProperty& setting, void (KovraRec::*changed)(), void (KovraRec::*disabled)());
    void Write(int offset, int value) const;

    void OnGainChanged();
    void OnModeChanged();
    void OnBpfChanged();
    void OnHpfChanged();
    void OnLpfChanged();
    void OnFreqChanged();
    void OnParamLocked();
    void OnModeLocked();

    std::int16_t m_baseAddress = 0;
    std::shared_ptr<platform::portio::BoardClaim> m_board;
    std::uint32_t m_language = 0;
    std::int16_t m_menuNo = 0;
    bool m_enabled = true;
    std::shared_ptr<PRProperty> m_gain, m_mode, m_bpf, m_hpf, m_lpf, m_freq;
    std::vector<platform::ScopedConnection> m_connections;  // to the settings above
};

}  // namespace instrument
