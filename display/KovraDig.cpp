/*
 * Creates and wires the display settings of one channel. SetBaseAddress builds every setting
 * afresh through Make, which hands each one to the display rules as it is made. It then zeroes the
 * curve settings, attaches the DAC and DGS curve objects and applies captions; until then At
 * raises AutomationError 91. Limits and steps come from DisplayUnits, so the module's unit system
 * at creation decides them, and ApplyUnitSystem refits velocity, range and gates later. The A-scan
 * control arrives through SetAScan, which installs the binding before the curve and link use it.
 */
#include "display/KovraDig.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/DisplayTexts.h"
#include "display/DisplayUnits.h"
#include "display/PolyvaBinding.h"
#include "instrument/PRModule.h"
#include "instrument/WindowButton.h"
#include "platform/base/NumberText.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

using instrument::PRProperty;

// How a numeric setting is configured, in the order a setting needs it: decimals and
// steps first, the limits before the value, the steps before the step index.
struct Numeric {
    std::int16_t decimals;
    std::vector<float> steps;
    std::string units;
    float min;
    float max;
    // Empty leaves the value alone; the gates use this and get their values only after all of them
    // are configured.
    std::optional<float> start;
    // Index into steps of the step in use; for example 3 on the velocity steps picks 10 (m/s)
    // metric or 1 (in/ms) by inch.
    std::int16_t stepIndex;
};

enum class Wrap { Around, AtEnds };

const std::vector<float> kPercentSteps = {1, 2, 5, 10, 20, 50};
const std::vector<float> kDelaySteps = {0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 20, 50, 100};
const std::vector<float> kProbeDelaySteps = {0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5, 10};
const std::vector<float> kFFTSteps = {0.1f, 0.2f, 0.5f};
const std::vector<float> kAttenuationSteps = {1, 1, 2, 6};

constexpr std::int16_t kRangeMinStepIndex = 2;  // from the threshold on: at least step 3
constexpr std::int16_t kGateStepIndex = 4;
constexpr float kRFThresholdMin = -95;
constexpr float kThresholdMin = 5;
// The menu page on which the measuring tool button is visible.
constexpr std::int16_t kMeasToolPage = 7;

void Configure(PRProperty& p, const Numeric& n) {
    p.SetEditable(true);
    p.SetDecimals(n.decimals);
    p.SetSteps(n.steps);
    p.SetUnits(n.units);
    p.SetNumericMode(true);
    p.SetMinValue(n.min);
    p.SetMaxValue(n.max);
    if (n.start) p.SetValue(*n.start);
    p.SetStepIndex(n.stepIndex);
}

// A list gets its texts, and with them its limits, from the captions.
void ConfigureList(PRProperty& p, Wrap wrap) {
    p.SetEditable(true);
    p.SetNumericMode(false);
    p.SetWrapAround(wrap == Wrap::Around);
    // Each list starts at its first entry.
    p.SetValue(0);
}

// The upper FFT frequency the sampling of the range allows, from the two-way time of
// flight over the range in 25 ns units.
float FFTLimit(float range, float velocity) {
    // Example: range 100 mm at 3255 m/s gives 100 × 80000 / 3255 ≈ 2458, so 10 MHz. Both values
    // are in the same unit system, so the unit factor cancels.
    const double b = platform::RoundHalfEven(static_cast<double>(range) * 80000 / velocity);
    if (b <= 600) return 20;
    if (b <= 4000) return 10;
    if (b < 12000) return 5;
    return 2.5f;
}

// The menu order of the settings, and those that follow the part's enabled state.
constexpr DigSetting kMenuOrder[] = {
    DigSetting::USVelocity, DigSetting::Range,      DigSetting::DisplayDelay, DigSetting::Reject,
    DigSetting::Display,    DigSetting::HighFFT,    DigSetting::LowFFT,       DigSetting::ProbeDelay,
    DigSetting::AStart,     DigSetting::ASwitch,    DigSetting::AThreshold,   DigSetting::AWidth,
    DigSetting::BStart,     DigSetting::BSwitch,    DigSetting::BThreshold,   DigSetting::BWidth,
    DigSetting::SetupGate,  DigSetting::AlarmSwitch, DigSetting::AlarmLogic,  DigSetting::MeasValue,
    DigSetting::MeasMode,   DigSetting::Angle,      DigSetting::DacPoints,    DigSetting::DacMode,
    DigSetting::DacCurve,
};
// The order SetEnabled walks; the DAC and attenuation settings are not in it and keep their
// editable state.
constexpr DigSetting kEnabledOrder[] = {
    DigSetting::AlarmLogic, DigSetting::AlarmSwitch, DigSetting::Angle,      DigSetting::AStart,
    DigSetting::ASwitch,    DigSetting::AThreshold,  DigSetting::AWidth,     DigSetting::BStart,
    DigSetting::BSwitch,    DigSetting::BWidth,      DigSetting::BThreshold, DigSetting::DisplayDelay,
    DigSetting::Display,    DigSetting::HighFFT,     DigSetting::LowFFT,     DigSetting::MeasMode,
    DigSetting::MeasValue,  DigSetting::ProbeDelay,  DigSetting::Range,      DigSetting::Reject,
    DigSetting::SetupGate,  DigSetting::USVelocity,
};

}  // namespace

KovraDig::KovraDig() = default;

// The rules go first: releasing the settings must not run them on a half-gone part.
KovraDig::~KovraDig() {
    rules_.DetachAll();
    curve_.DetachAll();
    dgs_.DetachAll();
}

PRProperty& KovraDig::At(DigSetting setting) const {
    const SettingPtr& p = Setting(setting);
    if (!p) throw platform::AutomationError(platform::err::ObjectNotSet);
    return *p;
}

PRProperty& KovraDig::Make(DigSetting setting) {
    // Replacing the slot releases any earlier setting of this kind; the rules attach to the new
    // one before any limit or value is set on it.
    auto& slot = settings_[static_cast<std::size_t>(setting)];
    slot = std::make_shared<PRProperty>();
    rules_.Attach(setting, *slot);
    return *slot;
}

void KovraDig::SetBaseAddress(std::int16_t address) {
    baseAddress_ = address;
    // Detaching before settings_ is cleared keeps the rules and curves off the settings being
    // released, so a second call rebuilds everything from scratch.
    rules_.DetachAll();
    curve_.DetachAll();
    dgs_.DetachAll();
    settings_ = {};
    // Order matters: CreateGates reads the Display setting made here, and ApplyCaptions visits
    // every setting, so all three creators must have run.
    CreateTimebase();
    CreateGates();
    CreateRest();
    ResetCurvature();
    // Zeroed while the curve rules are still detached, so no curve rule sees these writes.
    At(DigSetting::DacMode).SetValue(0);
    At(DigSetting::DacPoints).SetValue(0);
    // The curve rules start with a complete part at rest.
    for (DigSetting s : {DigSetting::DacMode, DigSetting::DacPoints, DigSetting::DacCurve}) curve_.Attach(s, At(s));
    for (DigSetting s : {DigSetting::TransferLoss, DigSetting::MaterialAtten, DigSetting::ReferenseAtten})
        dgs_.Attach(s, At(s));
    ApplyCaptions();
}

void KovraDig::CreateTimebase() {
    const DisplayUnits u = DisplayUnits::Current();
    // Metric: 300 to 20000 m/s, starting at 3255 with step 10; by inch each figure is divided by
    // the module's factor.
    Configure(Make(DigSetting::USVelocity), {u.VelocityDecimals(), u.VelocitySteps(), u.VelocityUnits(), u.Length(300),
                                             u.Length(20000), u.Length(3255), 3});
    // The range limits derive from this value, so the velocity must be made first.
    const float velocity = At(DigSetting::USVelocity).Value();

    PRProperty& range = Make(DigSetting::Range);
    range.SetDualPrecision(u.RangeThreshold(), kRangeMinStepIndex, u.LengthDecimals(), u.RangeDecimalsAbove());
    // Metric at 3255 m/s: minimum 3255 / 8000 ≈ 0.41 mm, maximum min(11392.5, 20000) = 11392.5 mm,
    // start 100 mm.
    Configure(range, {u.LengthDecimals(), u.LengthSteps(), u.Text(), velocity / 8000,
                      std::min(velocity * 3.5f, u.Length(20000)), u.Length(100), 3});

    Configure(Make(DigSetting::DisplayDelay), {2, kDelaySteps, "\u00B5s", 0, 400, 0.15f, 3});
    Configure(Make(DigSetting::Reject), {0, kPercentSteps, "%", 0, 99, 0.0f, 2});
    ConfigureList(Make(DigSetting::Display), Wrap::Around);

    // Read after Configure, so the start range sets the band: metric 100 mm at 3255 m/s gives 10
    // MHz, which becomes both HighFFT's maximum and its start.
    const float fftLimit = FFTLimit(At(DigSetting::Range).Value(), velocity);
    // LowFFT starts with both limits at 0.
    Configure(Make(DigSetting::LowFFT), {1, kFFTSteps, "MHz", 0, 0, 0.0f, 0});
    Configure(Make(DigSetting::HighFFT), {1, kFFTSteps, "MHz", 0.1f, fftLimit, fftLimit, 0});
    Configure(Make(DigSetting::ProbeDelay), {2, kProbeDelaySteps, "\u00B5s", 0, 70, 0.0f, 0});
}

void KovraDig::CreateGates() {
    const DisplayUnits u = DisplayUnits::Current();
    // Start and width of both gates: 0 to 7500 mm in the current unit, step index 4, which is 2 mm
    // metric or 0.02 in by inch.
    const Numeric position{u.LengthDecimals(), u.LengthSteps(), u.Text(), 0, u.Length(7500), std::nullopt,
                           kGateStepIndex};
    // Negative thresholds exist only in the RF display.
    const float thresholdMin =
        At(DigSetting::Display).Value() == static_cast<float>(polyva::RF) ? kRFThresholdMin : kThresholdMin;
    // Step index 3 of the percent steps is 10%.
    const Numeric threshold{0, kPercentSteps, "%", thresholdMin, 95, std::nullopt, 3};

    Configure(Make(DigSetting::AStart), position);
    Configure(Make(DigSetting::AWidth), position);
    Configure(Make(DigSetting::AThreshold), threshold);
    ConfigureList(Make(DigSetting::ASwitch), Wrap::Around);
    Configure(Make(DigSetting::BStart), position);
    Configure(Make(DigSetting::BWidth), position);
    Configure(Make(DigSetting::BThreshold), threshold);
    ConfigureList(Make(DigSetting::BSwitch), Wrap::Around);
    for (DigSetting s : {DigSetting::TransferLoss, DigSetting::MaterialAtten, DigSetting::ReferenseAtten}) {
        PRProperty& p = Make(s);
        p.SetShowStepInCaption(false);
        // Transfer loss runs 0 to 40 dB, the two attenuations 0 to 200 dB/m, all starting at 0.
        Configure(p, {0, kAttenuationSteps, s == DigSetting::TransferLoss ? "dB" : "dB/m", 0,
                      s == DigSetting::TransferLoss ? 40.0f : 200.0f, 0.0f, 0});
    }

    // Start values go in only after every gate setting is configured; metric gate A covers 30 to
    // 70 mm and B 50 to 75 mm.
    At(DigSetting::AStart).SetValue(u.Length(30));
    At(DigSetting::ASwitch).SetValue(0);
    At(DigSetting::AThreshold).SetValue(20);
    At(DigSetting::AWidth).SetValue(u.Length(40));
    At(DigSetting::BStart).SetValue(u.Length(50));
    At(DigSetting::BWidth).SetValue(u.Length(25));
    At(DigSetting::BThreshold).SetValue(40);
    At(DigSetting::BSwitch).SetValue(0);
}

void KovraDig::CreateRest() {
    for (DigSetting s : {DigSetting::SetupGate, DigSetting::AlarmSwitch, DigSetting::AlarmLogic, DigSetting::MeasValue,
                         DigSetting::MeasMode})
        ConfigureList(Make(s), Wrap::Around);
    Configure(Make(DigSetting::Angle), {0, kPercentSteps, "\u00B0", 0, 90, 0.0f, 3});
    // DacPoints counts in whole steps of 1 from 0 to 40.
    Configure(Make(DigSetting::DacPoints), {0, {1}, "", 0, 40, 0.0f, 0});
    // Raised between the numeric and the curve list settings; the owner's SetGainProperty answer
    // lands in gain_.
    SetMyGain.Emit();
    ConfigureList(Make(DigSetting::DacMode), Wrap::Around);
    // The curve list stops at its ends instead of wrapping around.
    ConfigureList(Make(DigSetting::DacCurve), Wrap::AtEnds);
}

void KovraDig::SetLanguage(std::uint32_t languageModule) {
    // Checked before the handle is stored, so a call before SetBaseAddress raises 91 and changes
    // nothing.
    RequireSettings();
    languageModule_ = languageModule;
    ApplyCaptions();
}

void KovraDig::ApplyCaptions() {
    // Visits every setting index, so a setting not yet created raises 91 partway through.
    for (std::size_t i = 0; i < kDigSettingCount; ++i) {
        const auto setting = static_cast<DigSetting>(i);
        PRProperty& p = At(setting);
        p.SetCaptionText(DisplayTexts::Caption(setting, languageModule_));
        // Numeric settings take only the caption; lists also take their entries.
        if (p.NumericMode()) continue;
        std::vector<std::string> list = DisplayTexts::List(setting, languageModule_);
        if (setting == DigSetting::MeasValue) {
            // The setting gets a copy and the caption table the moved list; the caption is then
            // redrawn with the current index.
            p.SetList(list);
            caption_.SetTable(std::move(list));
            DrawMeasCaption(platform::NumberText(p.Value()));
        } else {
            p.SetList(std::move(list));
        }
    }
}

void KovraDig::SetAScanTOFDMode(bool on) {
    tofdMode_ = on;
    link_.PushBoolean(AScanLink::Member::TOFDMode, on);
}

void KovraDig::ResetCurvature() {
    m_curvedObject = false;
    m_finiteThickness = false;
    const bool metric = DisplayUnits::Current().Metric();
    // Metric: thickness 100 and diameter 500 (mm); by inch 4 and 16, set as the unit's own figures
    // rather than converted.
    m_thickness = metric ? 100 : 4;
    m_diameter = metric ? 500 : 16;
}

// Values are not converted: the velocity restarts at its default in the new unit, and
// range and gates keep their numbers, clamped by the new limits.
void KovraDig::ApplyUnitSystem() {
    // The control's display mode goes to 0 before any setting is refitted.
    link_.PutInteger(AScanLink::Member::DisplayMode, 0);
    const DisplayUnits u = DisplayUnits::Current();

    PRProperty& velocity = At(DigSetting::USVelocity);
    velocity.SetUnits(u.VelocityUnits());
    velocity.SetDecimals(u.VelocityDecimals());
    velocity.SetEditable(true);
    velocity.SetSteps(u.VelocitySteps());
    // Here the velocity runs 1000 to 9000 (m/s metric), narrower than the 300 to 20000 set at
    // creation; the value returns to 3255 after the limits are set.
    velocity.SetMinValue(u.Length(1000));
    velocity.SetMaxValue(u.Length(9000));
    velocity.SetValue(u.Length(3255));
    velocity.SetStepIndex(3);

    PRProperty& range = At(DigSetting::Range);
    range.SetEditable(true);
    range.SetSteps(u.LengthSteps());
    range.SetDecimals(u.LengthDecimals());
    range.SetDualPrecision(u.RangeThreshold(), kRangeMinStepIndex, u.LengthDecimals(), u.RangeDecimalsAbove());
    range.SetUnits(u.Text());
    range.SetNumericMode(true);
    const float v = velocity.Value();
    // The range limits follow the reset velocity: metric 3255 gives 0.41 to 11392.5 mm; the range
    // value itself is only clamped.
    range.SetMinValue(v / 8000);
    range.SetMaxValue(std::min(v * 3.5f, u.Length(20000)));
    range.SetStepIndex(3);

    // Thresholds and switches keep their setup; only the positions and widths get new limits, now
    // 0 to 2000 mm in the current unit.
    for (DigSetting s : {DigSetting::AStart, DigSetting::AWidth, DigSetting::BStart, DigSetting::BWidth}) {
        PRProperty& gate = At(s);
        gate.SetEditable(true);
        gate.SetSteps(u.LengthSteps());
        gate.SetDecimals(u.LengthDecimals());
        gate.SetUnits(u.Text());
        gate.SetMinValue(0);
        gate.SetMaxValue(u.Length(2000));
        gate.SetStepIndex(kGateStepIndex);
    }
}

void KovraDig::SetMeasureDisplay(platform::ui::PictureSurface* box) {
    caption_.SetBox(box);
    // The box may come before the settings; it is drawn only once MeasValue exists.
    if (Exists(DigSetting::MeasValue)) DrawMeasCaption(platform::NumberText(At(DigSetting::MeasValue).Value()));
}

std::string KovraDig::MeasCaption() const {
    // Rounded half to even into a table index, so 2.5 selects entry 2 and 3.5 entry 4.
    return caption_.Entry(static_cast<int>(platform::RoundHalfEven(At(DigSetting::MeasValue).Value())));
}

void KovraDig::DrawMeasCaption(const std::string& indexText) { caption_.Draw(indexText, languageModule_); }

void KovraDig::SetAScan(platform::DispatchPtr control, std::unique_ptr<AScanBinding> binding) {
    // Only a real control needs the settings; a null control passes without that check.
    if (control) RequireSettings();
    // The old binding is destroyed before a new default one is made.
    binding_.reset();
    // The lambda reads channelId_ at each call, so a later SetChannelID reaches the binding.
    if (control && !binding) binding = std::make_unique<PolyvaBinding>(control, [this] { return channelId_; });
    binding_ = std::move(binding);
    link_.SetControl(std::move(control));
    // Bound first: loading a dB/mm list into the control raises its DBMMChange at once.
    curve_.Bind(binding_.get());
    // Runs the binding's setup only while the link holds a control.
    if (link_.Attached()) link_.Attach();
}

void KovraDig::SetKeeper(std::weak_ptr<void> keeper) {
    keeper_ = std::move(keeper);
    // The curve is bound again with the current binding after the keeper changes.
    curve_.Bind(binding_.get());
}

void KovraDig::SetMenuNo(std::int16_t menuNo) {
    // Without a control the page number is not even stored.
    if (!link_.Attached()) return;
    RequireSettings();
    menuNo_ = menuNo;
    // Every setting takes the page before the tool button is checked, so a missing button raises
    // 91 after the pages have already changed.
    for (DigSetting s : kMenuOrder) At(s).ActivateMenu(menuNo);
    const auto& button = instrument::Module().MeasToolButton;
    if (!button) throw platform::AutomationError(platform::err::ObjectNotSet);
    button->SetVisible(menuNo == kMeasToolPage);
    // The attenuation rows have a page only while the DGS setup shows them.
    if (!dgs_.ProbeListAttached()) return;
    for (DigSetting s : {DigSetting::TransferLoss, DigSetting::ReferenseAtten, DigSetting::MaterialAtten})
        At(s).ActivateMenu(menuNo);
}

std::int16_t KovraDig::GateLogic(std::int16_t gateIndex) const {
    if (gateIndex < 0 || gateIndex > 1) throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    const auto g = static_cast<std::size_t>(gateIndex);
    // Example: alarm on with logic 1 gives 2 (negative); alarm off gives 0 whatever logic is kept.
    return gateAlarmOn_[g] == 0 ? 0 : static_cast<std::int16_t>(gateAlarmLogic_[g] + 1);
}

// A word outside 0..3 comes only from a damaged store: the gate's alarm stays as it is.
void KovraDig::TakeGateAlarmWord(std::size_t gate, std::int32_t word) {
    if (word < 0 || word > 3) return;
    // Word 3 gives alarm on with logic 1, word 2 on with logic 0, and word 1 off with logic 1 kept
    // for later.
    gateAlarmOn_[gate] = static_cast<std::int16_t>(word / 2);
    gateAlarmLogic_[gate] = static_cast<std::int16_t>(word % 2);
}

// A value outside the setting's limits (a damaged store) is refused, and the copy the
// curves use keeps what the setting has.
void KovraDig::TakeAttenuation(DigSetting setting, float& copy) {
    instrument::PRProperty& p = At(setting);
    // NaN fails both comparisons and is refused too; the setting's own value is then written back
    // to it.
    if (!(copy >= p.MinValue() && copy <= p.MaxValue())) copy = p.Value();
    p.SetValue(copy);
}

// The alarm settings follow when they show this gate; their rules write the same again.
void KovraDig::SetGateLogic(std::int16_t gateIndex, std::int16_t logic) {
    if (gateIndex < 0 || gateIndex > 1) throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    RequireSettings();
    const auto g = static_cast<std::size_t>(gateIndex);
    // The setting's value is compared with the index, so only the gate shown in the alarm menu
    // drives AlarmSwitch and AlarmLogic.
    const bool shown = At(DigSetting::SetupGate).Value() == gateIndex;
    // Turning the alarm off leaves gateAlarmLogic_ untouched.
    if (logic == 0) {
        gateAlarmOn_[g] = 0;
        if (shown) At(DigSetting::AlarmSwitch).SetValue(0);
        return;
    }
    gateAlarmOn_[g] = 1;
    if (shown) At(DigSetting::AlarmSwitch).SetValue(1);
    // Logic 1 (positive) stores 0 and logic 2 (negative) stores 1, which GateLogic turns back by
    // adding 1.
    gateAlarmLogic_[g] = static_cast<std::int16_t>(logic - 1);
    if (shown) At(DigSetting::AlarmLogic).SetValue(logic - 1);
}

void KovraDig::SetGatePosition(std::int16_t gateNum, float start, float width) {
    // Any gate number other than 0 addresses gate B; the start is written before the width.
    const bool gateA = gateNum == 0;
    At(gateA ? DigSetting::AStart : DigSetting::BStart).SetValue(start);
    At(gateA ? DigSetting::AWidth : DigSetting::BWidth).SetValue(width);
}

void KovraDig::SetEnabled(bool enabled) {
    // Every setting gets its editable state before any gets the disabled-message flag.
    for (DigSetting s : kEnabledOrder) At(s).SetEditable(enabled);
    for (DigSetting s : kEnabledOrder) At(s).SetShowDisabledMessage(enabled);
}

}  // namespace display
