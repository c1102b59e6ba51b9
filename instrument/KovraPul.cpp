/*
 * Drives one channel's pulser by writing to board ports. It builds four settings (tuning, damping,
 * pulse width, PRF) and ties each one's change signal to a handler that writes the setting's value
 * to the pulser registers. Firing writes the firing-level code, then either hands the PRF to the
 * A-scan control or writes a repetition divider to the digitizer. SetBaseAddress must come first:
 * it claims the board when none was given and creates the settings, whose defaults reach the board
 * through the handlers. Settings and the firing level are saved to the registry and to parameter
 * files in the order pulse width, damping, PRF, tuning, level.
 */
#include "instrument/KovraPul.h"

#include <array>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/BoardPort.h"
#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "instrument/WindowButton.h"
#include "platform/base/Rounding.h"
#include "platform/clock/Clock.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/registry/Registry.h"

namespace instrument {

namespace {

namespace reg = platform::registry;

// Pulser registers, as offsets from the pulser base.
constexpr int kDampingCode = 0;
constexpr int kDampingStrobe = 1;
constexpr int kTuningCode = 2;
constexpr int kTuningStrobe = 3;
constexpr int kFiringLevel = 4;
constexpr int kPulserOff = 5;
constexpr int kPulseWidthCode = 6;
// The handlers write these strobe values and clear them 20 ms later, before writing the code
// itself.
constexpr int kDampingStrobeValue = 63;
constexpr int kTuningStrobeValue = 31;
// Digitizer registers, as offsets from the ADC base.
constexpr int kAdcControl = 3;
constexpr int kAdcFiringStopped = 4;
constexpr int kDividerLow = 6;
constexpr int kDividerHigh = 7;

// The multichannel A-scan control's indexed PRF property.
constexpr platform::DispId kControlPRF = polyva::id::PRF;

// Indexed by firing level 0..17. The default level 14 gives code 115.
constexpr std::array<int, KovraPul::kFiringLevels> kFiringLevelCodes = {
    17, 26, 32, 38, 46, 52, 58, 66, 73, 79, 85, 92, 99, 107, 115, 121, 128, 135};

constexpr std::int16_t kDefaultDamping = 16;     // "1000 _W"
constexpr std::int16_t kDefaultPulseWidth = 3;   // "Spike (250µJ)"
constexpr float kDefaultPRF = 500;

constexpr std::int32_t kDampingText = 135;
constexpr std::int32_t kPRFText = 136;
constexpr const char* kDampingCaption = "D&amping";
constexpr const char* kPRFCaption = "P&RF";
constexpr const char* kTuningCaption = "Tunin&g";
constexpr const char* kPulseWidthCaption = "Puls&e Width";

void Delay20ms() { platform::clock::CurrentClock()->SleepMs(20); }

// Rounds a setting's value to the whole-number code written to a register.
int Nearest(double value) { return static_cast<int>(platform::RoundHalfEven(value, 0)); }

// The digitizer's repetition divider for a PRF in Hz.
std::int32_t RepetitionDivider(float prf) {
    // For 500 Hz: 78125.01/500 = 156.25; 65535 - 156.25 = 65378.75, floored to 65378. The PRF
    // range 15..5000 Hz gives 60326..65519, so the result always fits in 16 bits.
    return static_cast<std::int32_t>(std::floor(65535.0 - 78125.01 / static_cast<double>(prf)));
}

// Keeps PRFGuard set while a slave channel puts its PRF back, also when a handler throws.
class PRFGuardScope {
public:
    // While the guard is set, the setting's own SetValue re-enters OnPRFChanged and returns at the
    // guard check, so it neither emits nor writes.
    PRFGuardScope() { Module().PRFGuard = true; }
    ~PRFGuardScope() { Module().PRFGuard = false; }
    PRFGuardScope(const PRFGuardScope&) = delete;
    PRFGuardScope& operator=(const PRFGuardScope&) = delete;
};

// A list entry: the text shown and the register code that its list index maps to.
struct Option {
    std::string text;
    float code;
};

std::vector<Option> DampingOptions() {
    // Listed by rising ohms. The codes are the damping register's values and do not follow list
    // order.
    return {{"25 _W", 62},  {"30 _W", 22},  {"35 _W", 26},  {"40 _W", 50},  {"45 _W", 2},   {"56 _W", 28},
            {"65 _W", 12},  {"76 _W", 20},  {"90 _W", 4},   {"115 _W", 56}, {"130 _W", 24}, {"150 _W", 40},
            {"180 _W", 8},  {"240 _W", 48}, {"320 _W", 16}, {"500 _W", 32}, {"1000 _W", 0}};
}

// "NO", then the inductances with codes counting down from 31.
std::vector<Option> TuningOptions() {
    // Entry i gets code 31 - i, so "2 µH" is 31 and "78 µH" is 16.
    const std::array<const char*, 16> inductances = {"2", "7", "12", "17", "24", "29", "34", "39",
                                                      "41", "46", "51", "56", "63", "68", "73", "78"};
    std::vector<Option> options = {{"NO", 0}};
    for (std::size_t i = 0; i < inductances.size(); ++i) {
        options.push_back({std::string(inductances[i]) + " µH", static_cast<float>(31 - static_cast<int>(i))});
    }
    return options;
}

// Four spike energies, then the widths 65 ns to 600 ns in 5 ns steps, codes 107 down to 0.
std::vector<Option> PulseWidthOptions() {
    std::vector<Option> options = {
        {"Spike (40µJ)", 117}, {"Spike (90µJ)", 114}, {"Spike (160µJ)", 112}, {"Spike (250µJ)", 108}};
    // 108 widths: "65 nS" is code 107 and "600 nS" (65 + 5*107) is code 0. The whole list has 112
    // entries.
    for (int i = 0; i <= 107; ++i) {
        options.push_back({std::to_string(65 + 5 * i) + " nS", static_cast<float>(107 - i)});
    }
    return options;
}

// Builds an editable, non-numeric list of the option texts that does not wrap around. The caller
// attaches the value map separately.
std::shared_ptr<PRProperty> NewList(std::string caption, const std::vector<Option>& options) {
    auto setting = std::make_shared<PRProperty>();
    setting->SetCaptionText(std::move(caption));
    setting->SetEditable(true);
    setting->SetNumericMode(false);
    std::vector<std::string> texts;
    for (const Option& option : options) texts.push_back(option.text);
    setting->SetList(std::move(texts));
    setting->SetWrapAround(false);
    return setting;
}

// Keeps the order of the texts, so list index i maps to options[i].code.
std::vector<float> Codes(const std::vector<Option>& options) {
    std::vector<float> codes;
    for (const Option& option : options) codes.push_back(option.code);
    return codes;
}

}  // namespace

KovraPul::KovraPul() = default;

// A no-op when ReleaseBoard already ran, or when there was never a base.
KovraPul::~KovraPul() { ReleaseBoard(); }

void KovraPul::ReleaseBoard() {
    // std::exchange sets the flag and returns its old value, so only the first call with a base
    // writes. A base of 0 returns without setting the flag.
    if (m_baseAddress == 0 || std::exchange(m_boardReleased, true)) return;
    // Nothing may raise here: a port past the 16-bit range was refused when the base came.
    for (const int offset : {kFiringLevel, kPulserOff}) {
        if (const auto port = TryBoardPort(m_baseAddress, offset)) m_board->Outp(*port, 0);
    }
}

void KovraPul::SetBaseAddress(std::int16_t address) {
    m_baseAddress = address;
    // Claims only when SetBoard gave nothing. A later call with another base keeps the first
    // claim, which was made with the ADC base set at that time.
    if (!m_board) m_board = ClaimChannelBoards(m_baseAddress, m_ADBase, this);
    CreateSettings();
}

// Each setting is configured before its default is given, so every default reaches the
// board through its handler, in creation order.
void KovraPul::CreateSettings() {
    // Drops the connections made by an earlier call before the new settings are connected.
    m_connections.clear();

    const auto tuning = TuningOptions();
    m_tuning = NewList(kTuningCaption, tuning);
    Connect(*m_tuning, &KovraPul::OnTuningChanged, true);
    m_tuning->SetValue(0);
    m_tuning->SetValueMap(Codes(tuning));  // "NO" is code 0 with or without the map

    const auto damping = DampingOptions();
    // m_language, set earlier through SetLanguage, picks the library caption. A handle of 0 picks
    // the built-in text.
    m_damping = NewList(m_language != 0 ? LoadLanguageString(m_language, kDampingText) : kDampingCaption, damping);
    m_damping->SetValueMap(Codes(damping));
    Connect(*m_damping, &KovraPul::OnDampingChanged, true);
    m_damping->SetValue(kDefaultDamping);

    const auto widths = PulseWidthOptions();
    m_pulseWidth = NewList(kPulseWidthCaption, widths);
    m_pulseWidth->SetValueMap(Codes(widths));
    Connect(*m_pulseWidth, &KovraPul::OnPulseWidthChanged, true);
    m_pulseWidth->SetValue(kDefaultPulseWidth);

    m_prf = std::make_shared<PRProperty>();
    m_prf->SetCaptionText(m_language != 0 ? LoadLanguageString(m_language, kPRFText) : kPRFCaption);
    m_prf->SetEditable(true);
    m_prf->SetDecimals(0);
    m_prf->SetSteps({1, 10, 50, 100, 200});
    m_prf->SetUnits("Hz");
    m_prf->SetNumericMode(true);
    m_prf->SetMinValue(15);
    m_prf->SetMaxValue(5000);
    // The PRF gets no disabled-message handler, unlike the three lists.
    Connect(*m_prf, &KovraPul::OnPRFChanged, false);
    // With firing Off (the usual state here) this writes divider 0. After UseOwnDivider, firing is
    // On, so 500 Hz writes 65378.
    m_prf->SetValue(kDefaultPRF);
    m_prf->SetStepIndex(0);
}

void KovraPul::Connect(PRProperty& setting, void (KovraPul::*changed)(), bool lockMessage) {
    // The lambda captures this. The connection lives in m_connections, so it goes away with the
    // object.
    m_connections.emplace_back(setting.ValueChanged.Connect([this, changed] { (this->*changed)(); }));
    if (lockMessage) m_connections.emplace_back(setting.DisabledMessage.Connect([this] { OnParamLocked(); }));
}

void KovraPul::RequireSettings() const {
    // m_prf is created last in CreateSettings, so its presence means all four settings exist.
    if (!m_prf) throw platform::AutomationError(platform::err::ObjectNotSet);
}

void KovraPul::Write(int offset, int value) const {
    m_board->Outp(BoardPort(m_baseAddress, offset), static_cast<std::uint32_t>(value));
}

void KovraPul::WriteAdc(int offset, int value) const {
    m_board->Outp(BoardPort(m_ADBase, offset), static_cast<std::uint32_t>(value));
}

void KovraPul::WriteDivider(std::int32_t divider) const {
    // For 65378: low byte 65378 % 256 = 98, high byte 255.
    WriteAdc(kDividerLow, divider % 256);
    WriteAdc(kDividerHigh, divider / 256);
}

void KovraPul::OnDampingChanged() {
    // Emitted before the base check, so listeners hear about changes even without a board.
    ChangeOccured.Emit();
    if (m_baseAddress == 0) return;
    // Strobe held 20 ms then cleared, then code held 20 ms then cleared; each damping change
    // blocks about 40 ms.
    Write(kDampingStrobe, kDampingStrobeValue);
    Delay20ms();
    Write(kDampingStrobe, 0);
    Write(kDampingCode, Nearest(m_damping->Value()));
    Delay20ms();
    Write(kDampingCode, 0);
}

void KovraPul::OnTuningChanged() {
    ChangeOccured.Emit();
    if (m_baseAddress == 0) return;
    // Same strobe-then-code sequence as damping, with the tuning registers and strobe value 31.
    Write(kTuningStrobe, kTuningStrobeValue);
    Delay20ms();
    Write(kTuningStrobe, 0);
    Write(kTuningCode, Nearest(m_tuning->Value()));
    Delay20ms();
    Write(kTuningCode, 0);
}

void KovraPul::OnPulseWidthChanged() {
    ChangeOccured.Emit();
    if (m_baseAddress == 0) return;
    // Pulse width takes its code directly, with no strobe and no clearing.
    Write(kPulseWidthCode, Nearest(m_pulseWidth->Value()));
}

void KovraPul::OnPRFChanged() {
    // Set by the guard below, so the restoring SetValue does nothing here.
    if (Module().PRFGuard) return;
    if (m_slave) {
        // The master channel sets the repetition; put ours back without a trace.
        PRFGuardScope guard;
        m_prf->SetValue(m_prf->OldValue());
        return;
    }
    ChangeOccured.Emit();
    if (m_baseAddress == 0) return;
    // Also with a control attached: the control takes its PRF only when firing starts.
    WriteDivider(m_firing == FiringState::On ? RepetitionDivider(m_prf->Value()) : 0);
}

void KovraPul::OnParamLocked() {
    // The lock message appears only while the module's DGS mode is active.
    if (Module().DGSActive) ParamLockedMessage();
}

void KovraPul::SetFiring(FiringState state) {
    m_firing = state;
    if (m_baseAddress == 0) return;
    if (state == FiringState::On) {
        // The level code is written before the PRF goes anywhere.
        Write(kFiringLevel, kFiringLevelCodes[static_cast<std::size_t>(m_firingLevel)]);
        if (m_AScan) {
            std::int16_t index = m_channelID;
            // Sends the PRF, rounded to an int16, to the control's indexed PRF at this channel.
            // The return skips the divider and the ADC control write.
            m_AScan->Put(kControlPRF, platform::Variant::Ref(index), static_cast<std::int16_t>(Nearest(m_prf->Value())));
            return;
        }
        WriteDivider(RepetitionDivider(m_prf->Value()));
    } else if (!m_AScan) {
        WriteDivider(0);
    }
    // Reached when stopping, and when starting without a control. Skipped for a board with its own
    // divider.
    if (!m_ownDivider) WriteAdc(kAdcControl, kAdcFiringStopped);
}

void KovraPul::SetFiringLevelIndex(std::int16_t index) {
    // An out-of-range index changes nothing and raises no change event.
    if (index < 0 || index >= kFiringLevels) return;
    m_firingLevel = index;
    if (m_baseAddress != 0) Write(kFiringLevel, kFiringLevelCodes[static_cast<std::size_t>(index)]);
    ChangeOccured.Emit();
}

void KovraPul::RestoreFiringLevel(std::int32_t index) {
    // A stored 20 or -1 gives level 14.
    m_firingLevel = (index >= 0 && index < kFiringLevels) ? static_cast<std::int16_t>(index) : kDefaultFiringLevel;
    if (m_baseAddress != 0) Write(kFiringLevel, kFiringLevelCodes[static_cast<std::size_t>(m_firingLevel)]);
}

void KovraPul::SetMenuNo(std::int16_t menuNo) {
    RequireSettings();
    m_menuNo = menuNo;
    for (PRProperty* setting : {m_damping.get(), m_tuning.get(), m_pulseWidth.get(), m_prf.get()}) {
        setting->ActivateMenu(menuNo);
    }
    // The button shows only on page 1, and only while DGS is not active.
    if (const auto& button = Module().FiringLevelButton) button->SetVisible(menuNo == 1 && !Module().DGSActive);
}

void KovraPul::SetEnabled(bool enabled) {
    RequireSettings();
    m_enabled = enabled;
    for (PRProperty* setting : {m_damping.get(), m_prf.get(), m_pulseWidth.get(), m_tuning.get()}) {
        setting->SetEditable(enabled);
        // Turned on whether the settings are being enabled or disabled.
        setting->SetShowDisabledMessage(true);
    }
}

void KovraPul::SetLanguage(std::uint32_t handle) {
    m_language = handle;
    // Without a board only the handle is kept; CreateSettings uses it later. Tuning and pulse
    // width always keep their built-in captions.
    if (m_baseAddress == 0) return;
    RequireSettings();
    m_damping->SetCaptionText(handle != 0 ? LoadLanguageString(handle, kDampingText) : kDampingCaption);
    m_prf->SetCaptionText(handle != 0 ? LoadLanguageString(handle, kPRFText) : kPRFCaption);
    m_tuning->SetCaptionText(kTuningCaption);
    m_pulseWidth->SetCaptionText(kPulseWidthCaption);
}

reg::RegStatus KovraPul::SavePulserSettings(const reg::RegKey& channelKey) const {
    RequireSettings();
    reg::RegKey key;
    // If the subkey cannot be created, its status is returned before anything is written.
    if (const auto st = reg::RegCreateKey(channelKey, "Pulser", key); st != reg::RegStatus::Success) return st;
    // Braces run the writes in order; every setting is written even after a failure.
    return reg::FirstFailure({
        m_pulseWidth->SaveToRegistry(key, "PulseWidth"),
        m_damping->SaveToRegistry(key, "Damping"),
        m_prf->SaveToRegistry(key, "PRF"),
        m_tuning->SaveToRegistry(key, "Tuning"),
        RegWriteString(key, "FiringLevel", std::to_string(m_firingLevel)),
    });
}

LoadResult KovraPul::LoadPulserSettings(const reg::RegKey& channelKey) {
    RequireSettings();
    reg::RegKey key;
    // Returns the same empty result as a complete load, and leaves the firing level as it was.
    if (reg::RegCreateKey(channelKey, "Pulser", key) != reg::RegStatus::Success) return {};
    // Stops at the first failing setting. The settings after it, and the firing level, keep their
    // current values.
    if (auto result = m_pulseWidth->LoadFromRegistry(key, "PulseWidth"); !result) return result;
    if (auto result = m_damping->LoadFromRegistry(key, "Damping"); !result) return result;
    if (auto result = m_prf->LoadFromRegistry(key, "PRF"); !result) return result;
    if (auto result = m_tuning->LoadFromRegistry(key, "Tuning"); !result) return result;
    std::int32_t level = kDefaultFiringLevel;
    // An empty value keeps level 14, text that ToInt16 rejects falls back to 14, and
    // RestoreFiringLevel maps out-of-range numbers to 14.
    if (const std::string text = RegReadString(key, "FiringLevel"); !text.empty()) {
        try {
            level = platform::Variant(text).ToInt16();
        } catch (const platform::AutomationError&) {
            level = kDefaultFiringLevel;
        }
    }
    RestoreFiringLevel(level);
    return {};
}

void KovraPul::WriteToFile(ParamFile& file, std::int32_t& position) const {
    RequireSettings();
    for (const PRProperty* setting : {m_pulseWidth.get(), m_damping.get(), m_prf.get(), m_tuning.get()}) {
        setting->WriteToFile(file, position);
    }
    // The level comes last as an int16, matching the read order in ReadFromFile.
    file.WriteInt16(position, m_firingLevel);
}

LoadResult KovraPul::ReadFromFile(const ParamFile& file, std::int32_t& position) {
    RequireSettings();
    for (PRProperty* setting : {m_pulseWidth.get(), m_damping.get(), m_prf.get(), m_tuning.get()}) {
        if (auto result = setting->ReadFromFile(file, position); !result) return result;
    }
    std::int32_t level = kDefaultFiringLevel;
    // Files before version 2 store no level, so 14 is used. A missing level in a newer file
    // returns an error after all four settings have already been read.
    if (Module().ParamFileVersion >= 2) {
        const auto stored = file.ReadInt16(position);
        if (!stored) return {kErrPastEndOfFile};
        level = *stored;
    }
    RestoreFiringLevel(level);
    return {};
}

}  // namespace instrument
