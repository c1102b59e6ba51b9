// The DGS setup around its dialog, the locks while a DGS curve is in use, the window
// caption that names the curve, and the channel's DGS members.
#include <cmath>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "engine/Kovra.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"

namespace engine {

namespace {

using platform::AutomationError;
using Member = display::AScanLink::Member;

constexpr float kSingleMode = 0;
constexpr float kFullWave = 0;
// The control's DAC modes around the setup.
constexpr std::int16_t kDGSEvaluation = 4;
constexpr std::int16_t kDGSCurvesShown = 5;
constexpr std::int16_t kDGSOff = 6;
constexpr std::int32_t kCaptionText = 311;
constexpr std::int32_t kDGSActiveText = 117;
constexpr std::int32_t kFBHText = 118;
constexpr const char* kCaption = "Kovra - ORVEX Pulser/Receiver";
constexpr const char* kDGSActive = "   DGS active (";
constexpr const char* kFBH = " FBH)";

// The display part's settings a DGS curve depends on.
constexpr display::DigSetting kLockedDig[] = {
    display::DigSetting::Angle,        display::DigSetting::DacPoints,  display::DigSetting::Display,
    display::DigSetting::DisplayDelay, display::DigSetting::ProbeDelay, display::DigSetting::USVelocity,
    display::DigSetting::DacMode,
};

// Strips only the space character from both ends, so tabs stay; an empty or all-space text gives
// an empty string. For example, "  ab " becomes "ab".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Rounds half to even before the cast, so 1234.5 gives 1234 and 1235.5 gives 1236.
std::int32_t Twips(const platform::Variant& value) {
    return static_cast<std::int32_t>(platform::RoundHalfEven(value.ToSingle()));
}

}  // namespace

// Locking disables the whole receiver part but leaves the pulser enabled, with only its damping,
// pulse width and tuning made read-only. Unlocking enables both parts. The display settings in
// kLockedDig follow the flag both ways.
void Kovra::LockDGSSettings(bool locked) {
    if (locked) {
        Rec().SetEnabled(false);
        for (const auto& s : {Pul().Damping(), Pul().PulseWidth(), Pul().Tuning()}) s->SetEditable(false);
    } else {
        Pul().SetEnabled(true);
        Rec().SetEnabled(true);
    }
    for (const display::DigSetting s : kLockedDig) Dig().Setting(s)->SetEditable(!locked);
}

void Kovra::OnChangeDGSState(std::int16_t dacMode) {
    // A display value above 2 returns before any lock or caption change.
    if (DisplayValue() > 2) return;
    if (dacMode == display::curve::kDgs) {
        // Locks only while the receiver is still enabled, so a repeated DGS event does not lock
        // again. The caption below is refreshed in every case that passes the display check.
        if (Rec().Enabled()) LockDGSSettings(true);
    } else {
        LockDGSSettings(false);
    }
    SetNewPulserReceiverCaption();
}

void Kovra::SetNewPulserReceiverCaption() {
    // Nothing is written in the two-channel view or without a window.
    if (instrument::Module().TwoChannelView || !window_) return;
    const display::KovraDig& dig = Dig();
    const auto language = static_cast<std::uint32_t>(languageHandle_);
    auto text = [language](std::int32_t id, const char* builtIn) {
        // A language handle of 0 means no library is loaded, and the built-in texts are used
        // instead.
        return language != 0 ? instrument::LoadLanguageString(language, id) : std::string(builtIn);
    };
    std::string caption = text(kCaptionText, kCaption);
    if (dig.DGSMode()) {
        const display::DGSValues& v = dig.Dgs().Values();
        // The probe name and diameter are trimmed, and the diameter is shown with the user's
        // separator.
        caption += text(kDGSActiveText, kDGSActive) + Trimmed(v.probeName) + " " +
                   platform::WithUserSeparator(Trimmed(v.diameterText)) +
                   text(kFBHText, kFBH);
    }
    window_->PutByName(window_member::kCaption, caption);
}

void Kovra::RunDGSSetup() {
    // A host may drop its last reference to the channel while the dialog runs: the setup
    // still ends as it began, on this channel.
    const std::shared_ptr<instrument::VOXTRA> self = weak_from_this().lock();
    auto& module = instrument::Module();
    display::KovraDig& dig = Dig();
    // The setup runs only when the pulser mode equals kSingleMode and the display equals
    // kFullWave. Otherwise a frozen gain is released and the channel beeps, leaving the DAC mode
    // untouched.
    if (Rec().PulserMode()->Value() != kSingleMode || DisplayValue() != kFullWave) {
        if (module.GainFrozen) UnFreeze();
        instrument::WarningBeep();
        return;
    }
    // Any freeze ends before the silent table and unit checks, so those returns still leave the
    // trace live.
    if (module.GainFrozen) UnFreeze();
    if (!display::DGSCurve::TableExists() || module.UnitText != "mm") return;
    if (!policy_.newDGSDialog) throw AutomationError(platform::err::MemberNotSupported);

    display::AScanLink& control = dig.Link();
    // An existing DGS curve is shown for editing. Otherwise the pre-DGS state is saved first, then
    // both switches are cleared and the DAC mode is turned off.
    if (dig.DGSMode()) {
        control.PutInteger(Member::DACMode, kDGSCurvesShown);
    } else {
        // Taken whatever the stored unit says: a cancelled setup gives back what this
        // snapshot holds, never values it did not take.
        SavePreDGS();
        dig.ASwitch()->SetValue(0);
        dig.BSwitch()->SetValue(0);
        control.PutInteger(Member::DACMode, kDGSOff);
    }

    std::unique_ptr<DGSSetupDialog> dialog = policy_.newDGSDialog();
    dialog->AttachVoxtra(*this);
    // While it runs, the window's end (BigScreen(nothing)) ends the dialog too.
    struct Running {
        DGSSetupDialog*& running;
        // The slot points at the dialog for the whole run and is cleared on every exit, including
        // a thrown one.
        Running(DGSSetupDialog*& slot, DGSSetupDialog* dialog) : running(slot) { running = dialog; }
        ~Running() { running = nullptr; }
    } running(runningDGS_, dialog.get());
    const Object window = window_;
    std::int32_t top = 0, left = 0;
    // These flags record how far the window changes got, so giveBack undoes only those. If reading
    // Top throws, the window is re-enabled but not moved.
    bool disabled = false, remembered = false;
    // Once disabled, the window gets its place and its input back however the run ends; a
    // failing step is still raised to the caller after that.
    auto giveBack = [&] {
        if (!disabled) return;
        // Cleared first, so that a second call does nothing.
        disabled = false;
        if (remembered) {
            window->PutByName("Left", static_cast<float>(left));
            window->PutByName("Top", static_cast<float>(top));
        }
        window->PutByName("Enabled", true);
        window->CallByName(window_member::kZOrder, std::int16_t{0});
    };
    try {
        if (window) {
            window->PutByName("Enabled", false);
            disabled = true;
            top = Twips(window->GetByName("Top"));
            left = Twips(window->GetByName("Left"));
            remembered = true;
            const ChannelPolicy::Size screen = policy_.screenTwips();
            const float windowHeight = window->GetByName("Height").ToSingle();
            // The rounded space left below the stacked window and dialog. For example, a screen of
            // 11520 with a dialog of 4000 and a window of 6000 leaves a gap of 1520.
            const auto gap = static_cast<std::int32_t>(
                platform::RoundHalfEven(screen.height - (dialog->Height() + windowHeight)));
            if (gap > 0) {
                // Half the gap goes above the window, and the dialog sits directly below it,
                // centred across the screen. In the example, the window top is 760 and the dialog
                // top is 6760.
                const float windowTop = static_cast<float>(gap) / 2;
                window->PutByName("Top", windowTop);
                dialog->Move((screen.width - dialog->Width()) / 2, windowTop + windowHeight);
            } else {
                // Without room, the window goes to the top-left corner and the dialog to the
                // bottom-right corner, overlapping if need be.
                window->PutByName("Left", 0.0f);
                window->PutByName("Top", 0.0f);
                dialog->Move(screen.width - dialog->Width(), screen.height - dialog->Height());
            }
        }
        dialog->ShowModal();
        // The slot is emptied before the dialog is destroyed, so nothing reaches a freed dialog
        // through it.
        runningDGS_ = nullptr;
        dialog.reset();

        // If the dialog left DGS mode on, the curve is evaluated. Otherwise the saved pre-DGS
        // state is put back and then discarded.
        if (dig.DGSMode()) {
            control.PutInteger(Member::DACMode, kDGSEvaluation);
            control.PutInteger(Member::CurveMode, 1);
        } else {
            RestorePreDGS();
            DeletePreDGS();
        }
        SetNewPulserReceiverCaption();
    } catch (const AutomationError&) {
        try {
            giveBack();
        } catch (const AutomationError&) {
            // The first failure is the one the caller hears of.
        }
        // The caller receives the original failure, after the window has been given back.
        throw;
    }
    giveBack();
}

void Kovra::ChangeDGS2DAC() {
    display::KovraDig& dig = Dig();
    // Converts only while the DAC mode is DGS. It then unlocks, clears the module-wide DGSActive
    // flag and refreshes the caption.
    if (dig.DacMode()->Value() != display::curve::kDgs) return;
    dig.Curve().ConvertDGSToDAC();
    LockDGSSettings(false);
    instrument::Module().DGSActive = false;
    SetNewPulserReceiverCaption();
}

void Kovra::DGS_Mode_Warning_Beep() { instrument::ModeLockedMessage(); }
void Kovra::DGS_Param_Warning_Beep() { instrument::ParamLockedMessage(); }

bool Kovra::DGSEnabled() { return instrument::Module().DGSEnabledFlag; }

// The flag lives in the shared module, so every channel reads it. The button follows only when
// both the window and the button exist.
void Kovra::DGSEnabled(bool& enabled) {
    instrument::Module().DGSEnabledFlag = enabled;
    if (window_ && dgsButton_) dgsButton_->PutByName("Enabled", enabled);
}

bool Kovra::DGSMode() { return Dig().DGSMode(); }

void Kovra::DGSMode(bool on) {
    Dig().Dgs().SetDGSMode(on);
    // DGSActive copies what the display part reports after the change, rather than the requested
    // value.
    instrument::Module().DGSActive = Dig().DGSMode();
    SetNewPulserReceiverCaption();
}

bool Kovra::CreateDGSCurve(bool RefBlock) { return Dig().Dgs().CreateDGSCurve(RefBlock); }
instrument::ShownEcho Kovra::ReferenceEcho() { return Dig().Dgs().ShownReferenceEcho(); }
void Kovra::DGSAddGain(float gain) { Dig().Dgs().Values().addGain = gain; }
float Kovra::DGSAddGain() { return Dig().Dgs().Values().addGain; }
std::string Kovra::DGSDiam() { return Dig().Dgs().Values().diameterText; }
std::string Kovra::DGSProbName() { return Dig().Dgs().Values().probeName; }
// The name is stored in the form that DGSValues::Fixed gives it.
void Kovra::DGSProbName(std::string& name) { Dig().Dgs().Values().probeName = display::DGSValues::Fixed(name); }
void Kovra::DGSPrbCombobox(Object comboBox) { Dig().Dgs().SetProbCombobox(std::move(comboBox)); }
void Kovra::DGSDiamCombobox(Object comboBox) { Dig().Dgs().SetDiamCombobox(std::move(comboBox)); }

}  // namespace engine
