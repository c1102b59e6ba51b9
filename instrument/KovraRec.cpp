/*
 * Drives the receiver half of a pulser-receiver board. SetBaseAddress claims the board unless one
 * was given, clears the reset register and builds gain, pulser mode, band-pass, high-pass,
 * low-pass and band settings; each setting's change handler raises ChangeOccured and writes its
 * receiver registers. Choosing a band sets the high-pass and low-pass, whose own handlers do the
 * writing. Gain handling reads and sets the shared Module() flags GainFrozen, FrozenGain and
 * GainChanging, and lock messages depend on DGSActive. Registry and parameter file persistence go
 * through each setting's own save and load, in a fixed order.
 */
#include "instrument/KovraRec.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "instrument/BoardPort.h"
#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "platform/base/NumberText.h"
#include "platform/base/Rounding.h"
#include "platform/clock/Clock.h"
#include "platform/com/AutomationError.h"
#include "platform/registry/Registry.h"

namespace instrument {

namespace {

namespace reg = platform::registry;

// Receiver registers, as offsets from the board's port base.
constexpr int kRange = 7;  // bit 3: high gain range; bits 0..1: pulser-mode strobe
constexpr int kBandPass = 8;
constexpr int kLowPass = 9;
constexpr int kHighPass = 10;
constexpr int kGain1 = 12;
constexpr int kGain2 = 13;
constexpr int kReset = 18;
// The value 8 is bit 3 of kRange; the mode strobe adds 1 << mode below it, so a high-range mode-1
// strobe writes 8 + 2 = 10.
constexpr int kHighRangeBit = 8;

// MHz of the filter options; they also serve as the settings' value maps.
const std::vector<float> kBandPassMHz = {0, 0.5f, 1, 2, 4, 10, 15};
// A filter's option index is its place in these tables and decides the bit the handlers write.
const std::vector<float> kLowPassMHz = {0.65f, 1.3f, 2.6f, 5.2f, 13, 19.5f, 35};
const std::vector<float> kHighPassMHz = {0.35f, 0.7f, 1.4f, 2.8f, 7, 10.5f};

// Every high-pass/low-pass pair whose high-pass lies below the low-pass, by low-pass first.
struct Band {
    const char* text;
    std::int16_t highPass;
    std::int16_t lowPass;
};
// The entry index is the band setting's value; low-pass options 0 to 6 allow 1, 2, 3, 4, 6, 6 and
// 6 high-pass options, 28 in all.
constexpr std::array<Band, 28> kBands = {{
    {"0.35-0.65MHz", 0, 0}, {"0.35-1.3MHz", 0, 1},  {"0.7-1.3 MHz", 1, 1},  {"0.35-2.6MHz", 0, 2},
    {"0.7-2.6 MHz", 1, 2},  {"1.4-2.6 MHz", 2, 2},  {"0.35-5.2MHz", 0, 3},  {"0.7-5.2 MHz", 1, 3},
    {"1.4-5.2 MHz", 2, 3},  {"2.8-5.2 MHz", 3, 3},  {"0.35-13 MHz", 0, 4},  {"0.7-13 MHz", 1, 4},
    {"1.4-13 MHz", 2, 4},   {"2.8-13 MHz", 3, 4},   {"7-13 MHz", 4, 4},     {"10.5-13 MHz", 5, 4},
    {"0.35-19.5MHz", 0, 5}, {"0.7-19.5 MHz", 1, 5}, {"1.4-19.5 MHz", 2, 5}, {"2.8-19.5 MHz", 3, 5},
    {"7-19.5 MHz", 4, 5},   {"10.5-19.5MHz", 5, 5}, {"0.35-35 MHz", 0, 6},  {"0.7-35 MHz", 1, 6},
    {"1.4-35 MHz", 2, 6},   {"2.8-35 MHz", 3, 6},   {"7-35 MHz", 4, 6},     {"10.5-35 MHz", 5, 6},
}};

constexpr float kGainMin = 0;
constexpr float kGainMax = 120;
// Entry 22 pairs high-pass option 0 with low-pass option 6.
constexpr std::int16_t kDefaultBand = 22;     // "0.35-35 MHz"
constexpr std::int16_t kDefaultLowPass = 3;   // "5.2 MHz", replaced at once by the band's

// Built-in texts and the language texts that replace them.
constexpr const char* kGainCaption = "&Gain";
constexpr const char* kModeCaption = "P&ulser mode";
constexpr const char* kFreqCaption = "Fr&equency";
constexpr const char* kFilterCaption = "Fi&lter";
// Language string ids; a language handle of 0 keeps the built-in texts.
constexpr std::int32_t kGainText = 128;
constexpr std::int32_t kModeText = 133;
constexpr std::int32_t kFreqText = 137;
constexpr std::int32_t kSingleText = 173;
constexpr std::int32_t kDualText = 174;

// The hold time of the pulser-mode strobe, slept through the platform clock.
void Delay20ms() { platform::clock::CurrentClock()->SleepMs(20); }

// Option index of `value` in `table`; the settings' value maps guarantee a match.
int IndexOf(const std::vector<float>& table, float value) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == value) return static_cast<int>(i);
    }
    return -1;
}

// Rounds half to even: 86.5 gives 86, and 87.5 gives 88.
int Nearest(double value) { return static_cast<int>(platform::RoundHalfEven(value, 0)); }

// Fixed notation with one decimal after rounding half to even, so a frozen gain of 30 is stored as
// "30.0".
std::string OneDecimal(float value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, platform::RoundHalfEven(value, 1), std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

// Keeps GainChanging set while the gain's change event runs, also when a handler throws.
class GainChangingScope {
public:
    GainChangingScope() { Module().GainChanging = true; }
    ~GainChangingScope() { Module().GainChanging = false; }
    // Copies are deleted so the flag is cleared exactly once.
    GainChangingScope(const GainChangingScope&) = delete;
    GainChangingScope& operator=(const GainChangingScope&) = delete;
};

// Every list setting is editable and non-numeric; only the mode and band-pass lists wrap around
// from last to first.
std::shared_ptr<PRProperty> NewList(std::string caption, std::vector<std::string> texts, bool wrap) {
    auto setting = std::make_shared<PRProperty>();
    setting->SetCaptionText(std::move(caption));
    setting->SetEditable(true);
    setting->SetNumericMode(false);
    setting->SetList(std::move(texts));
    setting->SetWrapAround(wrap);
    return setting;
}

// Pulser-mode option texts at creation; SetLanguage(0) later uses "SINGLE" and "DUAL" instead.
std::vector<std::string> OptionTexts(std::uint32_t language) {
    if (language == 0) return {"Single", "Dual"};
    return {LoadLanguageString(language, kSingleText), LoadLanguageString(language, kDualText)};
}

}  // namespace

KovraRec::KovraRec() = default;

KovraRec::~KovraRec() = default;

// A board given by SetBoard is kept; otherwise one is claimed here. With base 0 the reset is
// skipped and the settings are still created, but every handler that checks the base returns
// early. Calling it again rebuilds all six settings.
void KovraRec::SetBaseAddress(std::int16_t address) {
    m_baseAddress = address;
    if (!m_board) m_board = ClaimChannelBoards(m_baseAddress, 0, this);
    if (m_baseAddress != 0) Write(kReset, 0);
    CreateSettings();
}

// Each setting is configured whole before its default is given, so every default reaches
// the board through its handler, in creation order.
void KovraRec::CreateSettings() {
    // Drops the handlers of any previous settings, so only the new ones can write.
    m_connections.clear();

    m_gain = std::make_shared<PRProperty>();
    m_gain->SetCaptionText(m_language != 0 ? LoadLanguageString(m_language, kGainText) : kGainCaption);
    m_gain->SetEditable(true);
    m_gain->SetSteps({0.5f, 1, 2, 6, 20});
    m_gain->SetUnits("dB");
    m_gain->SetNumericMode(true);
    m_gain->SetMinValue(kGainMin);
    m_gain->SetMaxValue(kGainMax);
    // Connected before the default is set, so 30 dB is written at once: 30 / 2.4 × 2.5 + 55 =
    // 86.25 gives 86 for P+12, and 30 / 1.71 × 5 + 45 ≈ 132.7 gives 133 for P+13, with range 0.
    Connect(*m_gain, &KovraRec::OnGainChanged, &KovraRec::OnParamLocked);
    m_gain->SetValue(30);
    // Step index 0 picks the 0.5 dB step.
    m_gain->SetStepIndex(0);

    m_mode = NewList(m_language != 0 ? LoadLanguageString(m_language, kModeText) : kModeCaption,
                     OptionTexts(m_language), true);
    Connect(*m_mode, &KovraRec::OnModeChanged, &KovraRec::OnModeLocked);
    m_mode->SetValue(0);

    // The filter caption and option texts stay built-in for every language; option 0 writes 0.
    m_bpf = NewList(kFilterCaption, {"BB", "500 KHz", "1 MHz", "2 MHz", "4 MHz", "10 MHz", "15 MHz"}, true);
    m_bpf->SetValueMap(kBandPassMHz);
    Connect(*m_bpf, &KovraRec::OnBpfChanged, &KovraRec::OnParamLocked);
    m_bpf->SetValue(0);

    m_hpf = NewList("&Highpass", {"350 KHz", "700 KHz", "1.4 MHz", "2.8 MHz", "7 MHz", "10.5 MHz"}, false);
    m_hpf->SetValueMap(kHighPassMHz);
    // The high-pass and low-pass get no lock message: SetEnabled leaves them editable so the band
    // can move them.
    Connect(*m_hpf, &KovraRec::OnHpfChanged, nullptr);
    m_hpf->SetValue(0);

    m_lpf = NewList("Lo&wpass", {"650 KHz", "1.3 MHz", "2.6 MHz", "5.2 MHz", "13 MHz", "19.5 MHz", "35 MHz"},
                    false);
    m_lpf->SetValueMap(kLowPassMHz);
    Connect(*m_lpf, &KovraRec::OnLpfChanged, nullptr);
    m_lpf->SetValue(kDefaultLowPass);

    std::vector<std::string> bands;
    for (const Band& band : kBands) bands.emplace_back(band.text);
    m_freq = NewList(m_language != 0 ? LoadLanguageString(m_language, kFreqText) : kFreqCaption, std::move(bands),
                     false);
    Connect(*m_freq, &KovraRec::OnFreqChanged, &KovraRec::OnParamLocked);
    // Created last, so its default 22 sets the high-pass to option 0 and moves the low-pass from 3
    // to 6, with both handlers already connected.
    m_freq->SetValue(kDefaultBand);
}

// The connections live in m_connections, so they end with this object or with the next
// CreateSettings; without a disabled handler only the change is connected.
void KovraRec::Connect(PRProperty& setting, void (KovraRec::*changed)(), void (KovraRec::*disabled)()) {
    m_connections.emplace_back(setting.ValueChanged.Connect([this, changed] { (this->*changed)(); }));
    if (disabled) m_connections.emplace_back(setting.DisabledMessage.Connect([this, disabled] { (this->*disabled)(); }));
}

// All six settings are created together, so the gain alone tells whether they exist.
void KovraRec::RequireSettings() const {
    if (!m_gain) throw platform::AutomationError(platform::err::ObjectNotSet);
}

// BoardPort forms the port from the base and the offset; every caller returns first when the base
// is 0.
void KovraRec::Write(int offset, int value) const {
    m_board->Outp(BoardPort(m_baseAddress, offset), static_cast<std::uint32_t>(value));
}

// Raises the change with GainChanging set, then writes both gain registers and the range.
void KovraRec::OnGainChanged() {
    if (m_baseAddress == 0) return;
    PRModule& module = Module();
    const float gain = m_gain->Value();
    // While frozen, a gain more than 6 dB from FrozenGain is pulled back: with FrozenGain 40,
    // setting 50 becomes 46, which re-enters this handler, passes and is written; the 50 itself is
    // neither raised nor written.
    if (module.GainFrozen) {
        // A frozen trace is only re-scaled within 6 dB of the gain it was taken at; the
        // corrected value comes back through this handler and is written there.
        const float difference = gain - module.FrozenGain;
        if (difference > 6) {
            m_gain->SetValue(module.FrozenGain + 6);
            return;
        }
        if (difference < -6) {
            m_gain->SetValue(module.FrozenGain - 6);
            return;
        }
    }
    {
        GainChangingScope changing;
        ChangeOccured.Emit();
    }
    const double g = gain;
    // 60 dB and below use the low range; 80 dB gives (80 − 40) × 1.25 + 55 = 105 for P+12, (80 −
    // 40) × 2.5 + 45 = 145 for P+13, and range bit 8.
    if (gain <= 60) {
        Write(kGain1, Nearest(g / 2.4 * 2.5 + 55));
        Write(kGain2, Nearest(g / 1.71 * 5 + 45));
        Write(kRange, 0);
    } else {
        Write(kGain1, Nearest((g - 40) * 1.25 + 55));
        Write(kGain2, Nearest((g - 40) * 2.5 + 45));
        Write(kRange, kHighRangeBit);
    }
}

// Strobes the mode's bit (1 for mode 0, 2 for mode 1) on top of the current range bit, holds it 20
// ms, then leaves only the range: at 80 dB, mode 0 writes 9 and then 8.
void KovraRec::OnModeChanged() {
    if (m_baseAddress == 0) return;
    ChangeOccured.Emit();
    const int mode = Nearest(m_mode->Value());
    const int range = m_gain->Value() > 60 ? kHighRangeBit : 0;
    Write(kRange, (1 << mode) + range);
    Delay20ms();
    Write(kRange, range);
}

// Broadband writes 0; otherwise option n writes bit 7 − n plus 1, so 500 KHz writes 65 and 15 MHz
// writes 3.
void KovraRec::OnBpfChanged() {
    if (m_baseAddress == 0) return;
    ChangeOccured.Emit();
    const int option = IndexOf(kBandPassMHz, m_bpf->Value());
    if (option < 0) return;
    Write(kBandPass, option == 0 ? 0 : (1 << (7 - option)) + 1);
}

// Option n sets bit 5 − n: 350 KHz writes 32, and 10.5 MHz writes 1.
void KovraRec::OnHpfChanged() {
    if (m_baseAddress == 0) return;
    ChangeOccured.Emit();
    const int option = IndexOf(kHighPassMHz, m_hpf->Value());
    if (option >= 0) Write(kHighPass, 1 << (5 - option));
}

// Option n sets bit 6 − n: 650 KHz writes 64, and 35 MHz writes 1.
void KovraRec::OnLpfChanged() {
    if (m_baseAddress == 0) return;
    ChangeOccured.Emit();
    const int option = IndexOf(kLowPassMHz, m_lpf->Value());
    if (option >= 0) Write(kLowPass, 1 << (6 - option));
}

// The band only chooses the two filters; their own handlers raise the events and write.
void KovraRec::OnFreqChanged() {
    const float band = m_freq->Value();
    if (!(band >= 0 && band < static_cast<float>(kBands.size())) || band != std::floor(band)) return;
    const Band& chosen = kBands[static_cast<std::size_t>(band)];
    m_hpf->SetValue(chosen.highPass);
    m_lpf->SetValue(chosen.lowPass);
}

// Lock messages appear only in DGS mode; the pulser mode has its own message.
void KovraRec::OnParamLocked() {
    if (Module().DGSActive) ParamLockedMessage();
}

void KovraRec::OnModeLocked() {
    if (Module().DGSActive) ModeLockedMessage();
}

// Show-disabled-message is turned on for these five settings whether locking or unlocking; the
// band is not among them.
void KovraRec::SetEnabled(bool enabled) {
    RequireSettings();
    m_enabled = enabled;
    // The filters follow the band, so they stay editable for it.
    for (PRProperty* setting : {m_bpf.get(), m_freq.get(), m_mode.get(), m_gain.get()}) setting->SetEditable(enabled);
    for (PRProperty* setting : {m_bpf.get(), m_hpf.get(), m_lpf.get(), m_mode.get(), m_gain.get()}) {
        setting->SetShowDisabledMessage(true);
    }
}

// Only the four user settings join the menu; the high-pass and low-pass are set through the band.
void KovraRec::SetMenuNo(std::int16_t menuNo) {
    RequireSettings();
    m_menuNo = menuNo;
    for (PRProperty* setting : {m_gain.get(), m_mode.get(), m_bpf.get(), m_freq.get()}) setting->ActivateMenu(menuNo);
}

// The handle is kept even without a board, so a later CreateSettings uses it. With base 0 this
// returns before the settings are needed, so it does not throw then. The filter caption stays
// built-in.
void KovraRec::SetLanguage(std::uint32_t handle) {
    m_language = handle;
    if (m_baseAddress == 0) return;
    RequireSettings();
    m_bpf->SetCaptionText(kFilterCaption);
    std::vector<std::string> modes;
    if (handle != 0) {
        m_freq->SetCaptionText(LoadLanguageString(handle, kFreqText));
        m_gain->SetCaptionText(LoadLanguageString(handle, kGainText));
        m_mode->SetCaptionText(LoadLanguageString(handle, kModeText));
        modes = OptionTexts(handle);
    } else {
        m_freq->SetCaptionText(kFreqCaption);
        m_gain->SetCaptionText(kGainCaption);
        m_mode->SetCaptionText(kModeCaption);
        modes = {"SINGLE", "DUAL"};
    }
    m_mode->SetList(std::move(modes));
}

// A failure to create the subkey is answered at once. FrzGain holds the frozen gain with one
// decimal, or "-1.0" when the gain is not frozen.
reg::RegStatus KovraRec::SaveReceiverSettings(const reg::RegKey& channelKey) const {
    RequireSettings();
    reg::RegKey key;
    if (const auto st = reg::RegCreateKey(channelKey, "Receiver", key); st != reg::RegStatus::Success) return st;
    const PRModule& module = Module();
    // Braces run the writes in order; every setting is written even after a failure.
    return reg::FirstFailure({
        m_gain->SaveToRegistry(key, "Gain"),
        RegWriteString(key, "FrzGain", module.GainFrozen ? OneDecimal(module.FrozenGain) : "-1.0"),
        m_freq->SaveToRegistry(key, "Frequency"),
        m_bpf->SaveToRegistry(key, "Filter"),
        m_mode->SaveToRegistry(key, "PulserMode"),
    });
}

// A subkey that cannot be created loads nothing and answers the default result. The order matches
// the save; the high-pass and low-pass are not stored and follow the loaded band.
LoadResult KovraRec::LoadReceiverSettings(const reg::RegKey& channelKey) {
    RequireSettings();
    reg::RegKey key;
    if (reg::RegCreateKey(channelKey, "Receiver", key) != reg::RegStatus::Success) return {};
    if (auto result = m_gain->LoadFromRegistry(key, "Gain"); !result) return result;
    const std::string frozen = RegReadString(key, "FrzGain");
    // A missing value counts as no frozen gain.
    if (frozen.empty()) {
        Module().FrozenGain = -1;
    } else {
        const platform::ParsedNumber gain = platform::ParseSingleText(frozen, platform::DecimalSeparator::PointOrComma);
        // A text that is not a number ends the load with its parse error as the result, leaving
        // band, filter and mode unloaded.
        if (gain.error != platform::NumberTextError::None) return {static_cast<int>(gain.error)};
        // A gain the receiver cannot take (a damaged store) would hold the gain while
        // frozen: it counts as none. The full range, not the limits a freeze narrowed.
        const auto value = static_cast<float>(gain.value);
        // The saved "-1.0" of an unfrozen gain lands here too, as does 130: both read back as -1.
        Module().FrozenGain = value >= kGainMin && value <= kGainMax ? value : -1.0f;
    }
    if (auto result = m_freq->LoadFromRegistry(key, "Frequency"); !result) return result;
    if (auto result = m_bpf->LoadFromRegistry(key, "Filter"); !result) return result;
    return m_mode->LoadFromRegistry(key, "PulserMode");
}

// Each setting advances position past its own record; ReadFromFile must keep this order.
void KovraRec::WriteToFile(ParamFile& file, std::int32_t& position) const {
    RequireSettings();
    for (const PRProperty* setting : {m_gain.get(), m_freq.get(), m_bpf.get(), m_mode.get()}) {
        setting->WriteToFile(file, position);
    }
}

// Stops at the first setting that fails and answers its result; the settings before it stay
// loaded.
LoadResult KovraRec::ReadFromFile(const ParamFile& file, std::int32_t& position) {
    RequireSettings();
    for (PRProperty* setting : {m_gain.get(), m_freq.get(), m_bpf.get(), m_mode.get()}) {
        if (auto result = setting->ReadFromFile(file, position); !result) return result;
    }
    return {};
}

}  // namespace instrument
