/*
 * Keeps a channel's display settings and the A-scan control in step. Attach connects each
 * setting's change signal to one handler here, and for the angle, delays, velocity and display
 * also its refusal signal. Handlers read settings through dig_, push values through dig_.link_,
 * reshape the limits and values of settings that depend on them, and emit dig_'s ChangeOccured and
 * FFTChange. A write from inside a handler runs the written setting's handler before the write
 * returns, so the display, threshold and measured-value rules recurse and then return at once. The
 * per-gate alarm state, saved reject and saved DAC curve live in dig_ and are shared between
 * handlers.
 */
#include "display/DisplayRules.h"

#include <cmath>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/DisplayUnits.h"
#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/NumberText.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

using instrument::PRProperty;
using Member = AScanLink::Member;

constexpr int kDacNone = curve::kNone;
using curve::kDac;
using curve::kDgs;
using curve::kTcg;

// Thresholds outside the RF display stay at or above this; in it, at or below -this too.
constexpr float kThresholdBand = 5;
// Lowest threshold in the RF display, where thresholds may lie below the zero line;
// AdjustThresholds sets it as both gates' minimum when RF is chosen.
constexpr float kRFThresholdMin = -95;

// Values of the measured-value list by what they need.
constexpr int kLastGateAValue = 6;
// Indices into the Meas Value list of DisplayTexts: 0 is OFF, 1 to 6 read gate A, 7 to 12 gate B,
// and 13 to 17 are differences that need both gates. 18 and 19 are the curve values of gate A and
// gate B, which also need a DAC or DGS curve.
constexpr int kFirstGateBValue = 7;
constexpr int kLastGateBValue = 12;
constexpr int kFirstDifference = 13;
constexpr int kLastDifference = 17;
constexpr int kCurveA = 18;
constexpr int kCurveB = 19;

// Settings hold floats; this turns them into the integer indices, modes and flags the rules
// compare, rounding through platform::RoundHalfEven first.
int Whole(float value) { return static_cast<int>(platform::RoundHalfEven(value)); }

bool InRange(int v, int first, int last) { return v >= first && v <= last; }

}  // namespace

// Each call adds its connections to connections_, which holds them until DetachAll clears it;
// attaching the same property twice connects its rule twice, so that rule then runs twice per
// change.
void DisplayRules::Attach(DigSetting setting, PRProperty& property) {
    auto rule = [&](void (DisplayRules::*handler)()) {
        // The lambdas capture this and the handler by value, so the connection stays valid after
        // Attach returns; the property is used by reference only here, while connecting.
        connections_.emplace_back(property.ValueChanged.Connect([this, handler] { (this->*handler)(); }));
    };
    // ruleOf also captures the setting, so one handler serves the start, width and threshold
    // settings of both gates and can tell them apart.
    auto ruleOf = [&](void (DisplayRules::*handler)(DigSetting)) {
        connections_.emplace_back(
            property.ValueChanged.Connect([this, handler, setting] { (this->*handler)(setting); }));
    };
    // Connects a locked setting's refusal message rather than its change; only the angle, both
    // delays, the velocity and the display get one.
    auto locked = [&](void (DisplayRules::*handler)()) {
        connections_.emplace_back(property.DisabledMessage.Connect([this, handler] { (this->*handler)(); }));
    };

    switch (setting) {
        case DigSetting::AlarmLogic: rule(&DisplayRules::OnAlarmLogic); break;
        case DigSetting::AlarmSwitch: rule(&DisplayRules::OnAlarmSwitch); break;
        case DigSetting::SetupGate: rule(&DisplayRules::OnSetupGate); break;
        case DigSetting::Angle:
            rule(&DisplayRules::OnAngle);
            locked(&DisplayRules::OnParamLocked);
            break;
        case DigSetting::AStart:
        case DigSetting::AWidth:
        case DigSetting::BStart:
        case DigSetting::BWidth: ruleOf(&DisplayRules::OnGatePosition); break;
        case DigSetting::ASwitch: rule(&DisplayRules::OnASwitch); break;
        case DigSetting::BSwitch: rule(&DisplayRules::OnBSwitch); break;
        case DigSetting::AThreshold:
        case DigSetting::BThreshold: ruleOf(&DisplayRules::OnThreshold); break;
        case DigSetting::DisplayDelay:
            rule(&DisplayRules::OnDisplayDelay);
            locked(&DisplayRules::OnParamLocked);
            break;
        case DigSetting::Range: rule(&DisplayRules::OnRange); break;
        case DigSetting::ProbeDelay:
            rule(&DisplayRules::OnProbeDelay);
            locked(&DisplayRules::OnParamLocked);
            break;
        case DigSetting::MeasMode: rule(&DisplayRules::OnMeasMode); break;
        case DigSetting::Reject: rule(&DisplayRules::OnReject); break;
        case DigSetting::HighFFT: rule(&DisplayRules::OnHighFFT); break;
        case DigSetting::LowFFT: rule(&DisplayRules::OnLowFFT); break;
        case DigSetting::USVelocity:
            rule(&DisplayRules::OnUSVelocity);
            locked(&DisplayRules::OnParamLocked);
            break;
        case DigSetting::Display:
            rule(&DisplayRules::OnDisplay);
            locked(&DisplayRules::OnModeLocked);
            break;
        case DigSetting::MeasValue: rule(&DisplayRules::OnMeasValue); break;
        default: break;  // the curve and DGS settings have rules of their own
    }
}

// Reads the raw float, so any nonzero value, even one that would round to 0, counts as on.
bool DisplayRules::GateOn(DigSetting gateSwitch) const { return dig_.At(gateSwitch).Value() != 0; }

// 0 selects gate A and 1 gate B, in the order of the Setup Gate list; any other value throws
// SubscriptOutOfRange instead of being used as an index into the per-gate alarm arrays.
std::size_t DisplayRules::SetupGateIndex() const {
    const int gate = Whole(dig_.At(DigSetting::SetupGate).Value());
    if (gate < 0 || gate > 1) throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    return static_cast<std::size_t>(gate);
}

void DisplayRules::OnAlarmLogic() {
    // Only the chosen gate's slot changes and nothing goes to the control; the value waits in dig_
    // until OnSetupGate shows it again.
    dig_.gateAlarmLogic_[SetupGateIndex()] = static_cast<std::int16_t>(Whole(dig_.At(DigSetting::AlarmLogic).Value()));
}

void DisplayRules::OnAlarmSwitch() {
    dig_.gateAlarmOn_[SetupGateIndex()] = static_cast<std::int16_t>(Whole(dig_.At(DigSetting::AlarmSwitch).Value()));
}

// The alarm settings show the state of the gate now chosen.
void DisplayRules::OnSetupGate() {
    // Without the alarm switch neither alarm setting is refreshed, even if the alarm logic exists.
    if (!dig_.Exists(DigSetting::AlarmSwitch)) return;
    const std::size_t gate = SetupGateIndex();
    // This write runs OnAlarmSwitch nested, which stores the same value back into the same gate's
    // slot.
    dig_.At(DigSetting::AlarmSwitch).SetValue(dig_.gateAlarmOn_[gate]);
    if (dig_.Exists(DigSetting::AlarmLogic)) dig_.At(DigSetting::AlarmLogic).SetValue(dig_.gateAlarmLogic_[gate]);
}

// A straight beam has no curvature correction.
void DisplayRules::OnAngle() {
    const PRProperty& angle = dig_.At(DigSetting::Angle);
    // Compared after rounding, so an angle of 0.4 counts as straight.
    const bool straight = Whole(angle.Value()) == 0;
    if (straight) {
        // The flags are cleared even when no control is attached; only the pushes below need one.
        dig_.m_finiteThickness = false;
        dig_.m_curvedObject = false;
    }
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    link.PutInteger(Member::ProbeAngle, angle.Value());
    // Sent after the angle and only for a straight beam; a nonzero angle leaves the control's
    // curvature as it was.
    if (straight) link.SetCurvature(-1.0f, -1.0f);
}

void DisplayRules::OnGatePosition(DigSetting gateSetting) {
    // AStart falls through to the switch's default and keeps this initial member.
    Member member = Member::GateAStart;
    switch (gateSetting) {
        case DigSetting::AWidth: member = Member::GateAWidth; break;
        case DigSetting::BStart: member = Member::GateBStart; break;
        case DigSetting::BWidth: member = Member::GateBWidth; break;
        default: break;
    }
    dig_.link_.PushSingle(member, dig_.At(gateSetting).Value());
}

// A gate switched off takes the measured values that need it along.
void DisplayRules::OnASwitch() {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    link.PutBoolean(Member::GateAVisible, GateOn(DigSetting::ASwitch));
    // Switching the gate on restores nothing, so a measured value reset earlier stays 0.
    if (!dig_.Exists(DigSetting::MeasValue) || GateOn(DigSetting::ASwitch)) return;
    PRProperty& meas = dig_.At(DigSetting::MeasValue);
    const int v = Whole(meas.Value());
    // Resets gate A's values 1 to 6, the differences 13 to 17 and gate A's curve value 18, while
    // gate B's values stay. The write runs OnMeasValue nested, which draws the caption and stops
    // at 0.
    if (InRange(v, 1, kLastGateAValue) || InRange(v, kFirstDifference, kCurveA)) meas.SetValue(0);
}

void DisplayRules::OnBSwitch() {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    link.PutBoolean(Member::GateBVisible, GateOn(DigSetting::BSwitch));
    if (!dig_.Exists(DigSetting::MeasValue) || GateOn(DigSetting::BSwitch)) return;
    PRProperty& meas = dig_.At(DigSetting::MeasValue);
    const int v = Whole(meas.Value());
    // Mirror of gate A: gate B's values and the differences, 7 to 17, and gate B's curve value 19
    // go to 0.
    if (InRange(v, kFirstGateBValue, kLastDifference) || v == kCurveB) meas.SetValue(0);
}

// In the RF display a threshold jumps over the band around the zero line.
void DisplayRules::OnThreshold(DigSetting threshold) {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    PRProperty& setting = dig_.At(threshold);
    const float value = setting.Value();
    // Both band ends are excluded, so exactly 5 and -5 pass and are pushed.
    if (link.DisplayMode() == polyva::RF && value > -kThresholdBand && value < kThresholdBand) {
        // The step's direction picks the side: from 5, a step to 4 lies below the old value and
        // lands on -5, and from -5 a step to -4 lands on 5. The write runs this rule nested with
        // ±5, which is pushed there; returning here keeps the in-band value from ever reaching the
        // control.
        setting.SetValue(value > setting.OldValue() ? kThresholdBand : -kThresholdBand);
        return;
    }
    // Outside RF the minimum of 5 that AdjustThresholds sets keeps values out of the band, so they
    // pass straight through.
    link.PutInteger(threshold == DigSetting::AThreshold ? Member::GateAThreshold : Member::GateBThreshold, value);
}

void DisplayRules::OnDisplayDelay() {
    // The change is announced before the value is pushed, in the same order as OnRange.
    dig_.ChangeOccured.Emit();
    dig_.link_.PushSingle(Member::DisplayDelay, dig_.At(DigSetting::DisplayDelay).Value());
}

void DisplayRules::OnRange() {
    dig_.ChangeOccured.Emit();
    dig_.link_.PushSingle(Member::Range, dig_.At(DigSetting::Range).Value());
}

// Pushed without announcing a change, unlike the display delay and range.
void DisplayRules::OnProbeDelay() { dig_.link_.PushSingle(Member::ProbeDelay, dig_.At(DigSetting::ProbeDelay).Value()); }

void DisplayRules::OnMeasMode() { dig_.link_.PushInteger(Member::MeasMode, dig_.At(DigSetting::MeasMode).Value()); }

void DisplayRules::OnReject() {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    // Announced only when a control is attached.
    dig_.ChangeOccured.Emit();
    link.PutInteger(Member::Reject, dig_.At(DigSetting::Reject).Value());
}

// The FFT band never gets narrower than 0.1 MHz.
void DisplayRules::OnHighFFT() {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    // The high frequency announces a change; the low one below does not.
    dig_.ChangeOccured.Emit();
    const float high = dig_.At(DigSetting::HighFFT).Value();
    // Example: a high frequency of 5 caps the low one at 4.9; if the new limit cuts into the
    // current low value, that value is clamped and its rule runs nested.
    if (dig_.Exists(DigSetting::LowFFT)) dig_.At(DigSetting::LowFFT).SetMaxValue(high - 0.1f);
    link.PutSingle(Member::HighFFT, high);
}

void DisplayRules::OnLowFFT() {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    const float low = dig_.At(DigSetting::LowFFT).Value();
    // Example: a low frequency of 2 raises the high one's minimum to 2.1.
    if (dig_.Exists(DigSetting::HighFFT)) dig_.At(DigSetting::HighFFT).SetMinValue(low + 0.1f);
    link.PutSingle(Member::LowFFT, low);
}

// The range a velocity allows: at least 1/8000 of it (not below a floor), at most 3.5
// times it and never beyond 20 m.
void DisplayRules::OnUSVelocity() {
    dig_.ChangeOccured.Emit();
    const float velocity = dig_.At(DigSetting::USVelocity).Value();
    if (dig_.Exists(DigSetting::Range)) {
        const DisplayUnits units = DisplayUnits::Current();
        PRProperty& range = dig_.At(DigSetting::Range);
        // Example: 4000 gives 0.5; a velocity whose share lies below units.RangeFloor() gets that
        // floor instead.
        double minimum = platform::RoundHalfEven(static_cast<double>(velocity) / 8000, 2);
        if (minimum < units.RangeFloor()) minimum = units.RangeFloor();
        // The minimum is set before the maximum. If a new limit passes the range's value, the
        // range is clamped and its own rule pushes it before the velocity is pushed below.
        range.SetMinValue(static_cast<float>(minimum));
        // Example: 4000 gives 14000 and 3255 gives 11392.5; 6000 would give 21000, which in
        // millimetres is cut to 20000.
        double maximum = platform::RoundHalfEven(static_cast<double>(velocity) * 3.5, 2);
        const float longest = units.Length(20000);
        if (longest < maximum) maximum = platform::RoundHalfEven(longest, 2);
        range.SetMaxValue(static_cast<float>(maximum));
    }
    dig_.link_.PushSingle(Member::USVelocity, velocity);
}

void DisplayRules::OnDisplay() {
    AScanLink& link = dig_.link_;
    if (!link.Attached()) return;
    dig_.ChangeOccured.Emit();
    PRProperty& display = dig_.At(DigSetting::Display);
    // The list order is Full, PosHalf, NegHalf, RF, FFT; OldValue is the display shown before this
    // change.
    const int v = Whole(display.Value());
    const int old = Whole(display.OldValue());

    // The FFT display is skipped in the direction of travel.
    if (v == polyva::Spectrum && !link.IsFFTPossible()) {
        // Coming from RF the step went up, so Full follows; otherwise it came down from Full and
        // lands on RF. The write runs this rule nested with the replacement, whose old value is
        // then FFT, and returning here keeps FFT from being pushed.
        display.SetValue(old == polyva::RF ? polyva::FullWave : polyva::RF);
        return;
    }
    // Thresholds are adjusted only when both gates have one.
    if (dig_.Exists(DigSetting::AThreshold) && dig_.Exists(DigSetting::BThreshold)) AdjustThresholds(v, old);
    if (dig_.Exists(DigSetting::Reject)) AdjustReject(v, old);
    if (dig_.Exists(DigSetting::DacMode)) {
        const int dacMode = Whole(dig_.At(DigSetting::DacMode).Value());
        // Any curve mode other than none refuses FFT as well, but only after thresholds and reject
        // were adjusted for FFT above; the nested run for the replacement adjusts them again.
        if (v == polyva::Spectrum && dacMode != kDacNone) {
            display.SetValue(old == polyva::RF ? polyva::FullWave : polyva::RF);
            return;
        }
        AdjustCurveForDisplay(v, old, dacMode);
    }
    link.PutInteger(Member::DisplayMode, display.Value());
}

// RF thresholds may lie below the zero line. Leaving RF makes them positive again, also
// when a refused FFT display brought the display back from RF to Full (the nested run
// then sees FFT as the old value, so the negative limit tells instead).
void DisplayRules::AdjustThresholds(int display, int oldDisplay) {
    PRProperty& a = dig_.At(DigSetting::AThreshold);
    PRProperty& b = dig_.At(DigSetting::BThreshold);
    // Values stay where they are and only the minimum drops, so both gates may now reach -95.
    if (display == polyva::RF) {
        a.SetMinValue(kRFThresholdMin);
        b.SetMinValue(kRFThresholdMin);
        return;
    }
    // Between two rectified displays, for example Full to PosHalf, nothing changes: the old
    // display is not RF and both minimums are already at 5.
    if (oldDisplay != polyva::RF && a.MinValue() >= kThresholdBand && b.MinValue() >= kThresholdBand) return;
    // Values are made positive before the minimum rises, so -30 becomes 30 instead of being
    // clamped to 5; each write runs OnThreshold nested.
    a.SetValue(std::fabs(a.Value()));
    b.SetValue(std::fabs(b.Value()));
    a.SetMinValue(kThresholdBand);
    b.SetMinValue(kThresholdBand);
}

// RF and FFT show no reject; the value comes back with a rectified display. Reject is
// written while editable, so its own rule pushes it.
void DisplayRules::AdjustReject(int display, int oldDisplay) {
    PRProperty& reject = dig_.At(DigSetting::Reject);
    // Above 2 means RF (3) or FFT (4) in the display list.
    if (display > 2) {
        // Saved only when coming from a rectified display, so a move from RF to FFT does not
        // overwrite the saved value with RF's 0. Example: 20 in Full is saved and RF shows 0; FFT
        // saves nothing, and Full gets 20 back.
        if (oldDisplay < polyva::RF) dig_.savedReject_ = static_cast<std::int16_t>(Whole(reject.Value()));
        reject.SetValue(0);
        reject.SetEditable(false);
    } else {
        reject.SetEditable(true);
        // Restored only when coming from RF or FFT; between rectified displays reject keeps its
        // value.
        if (oldDisplay >= polyva::RF) reject.SetValue(dig_.savedReject_);
    }
}

// The RF display of a DAC curve shows the bare curve; the chosen band comes back after.
void DisplayRules::AdjustCurveForDisplay(int display, int oldDisplay, int dacMode) {
    // With no curve, or with TCG, only the start and end of the FFT display are reported: true on
    // entering it, false on leaving it.
    if (dacMode == kDacNone || dacMode == kTcg) {
        if (display == polyva::Spectrum)
            dig_.FFTChange.Emit(true);
        else if (oldDisplay == polyva::Spectrum)
            dig_.FFTChange.Emit(false);
        return;
    }
    // For the other curve modes only leaving FFT is reported, since OnDisplay refuses FFT for
    // every mode but none before this runs.
    if (oldDisplay == polyva::Spectrum) dig_.FFTChange.Emit(false);
    // Only the DAC mode with a Show DAC setting swaps its curve.
    if (dacMode != kDac || !dig_.Exists(DigSetting::DacCurve)) return;
    PRProperty& curve = dig_.At(DigSetting::DacCurve);
    if (display == polyva::RF) {
        // Example: a curve of 4 (Curve±6dB) is saved and 1 (Curve On) is shown in RF; leaving RF
        // for PosHalf sets 4 again.
        dig_.savedDacCurve_ = static_cast<std::int16_t>(Whole(curve.Value()));
        dig_.curve_.SetCurveInternally(1);
    } else if (oldDisplay >= polyva::RF) {
        dig_.curve_.SetCurveInternally(dig_.savedDacCurve_);
    }
}

// Stepping walks on until it reaches a value whose gates (and curve) are there.
void DisplayRules::OnMeasValue() {
    PRProperty& meas = dig_.At(DigSetting::MeasValue);
    // The caption is drawn on every change, 0 included, before any walking.
    dig_.DrawMeasCaption(platform::NumberText(meas.Value()));
    const int v = Whole(meas.Value());
    if (v == 0) return;
    // In a nested run OldValue is the value the previous step replaced, so the walk keeps its
    // direction.
    const int old = Whole(meas.OldValue());
    // Stepping down from OFF wraps to 19, and up is false then; the curve-B branch tells that case
    // by an old value of 0 and goes on to 18 rather than stopping at 0.
    const bool up = v > old;
    const bool a = GateOn(DigSetting::ASwitch);
    const bool b = GateOn(DigSetting::BSwitch);
    // Without a DAC mode setting no curve counts as present, so 18 and 19 are never kept.
    const int dacMode = dig_.Exists(DigSetting::DacMode) ? Whole(dig_.At(DigSetting::DacMode).Value()) : kDacNone;
    const bool curve = dacMode == kDac || dacMode == kDgs;

    // Each branch replaces an unavailable value with the next group in the step's direction, and
    // the write runs this rule again on it. Example with gate B off and a DAC curve, stepping up
    // from 6: 7 needs B and goes to 13, and the differences need both gates and go to 18, which
    // gate A and the curve allow. Without a curve, 18 goes on to 19, whose old value 18 is not 0,
    // so the walk ends at 0.
    if (!a && !b)
        meas.SetValue(0);
    else if (InRange(v, 1, kLastGateAValue) && !a)
        meas.SetValue(up ? kFirstGateBValue : 0);
    else if (InRange(v, kFirstGateBValue, kLastGateBValue) && !b)
        meas.SetValue(up ? kFirstDifference : kLastGateAValue);
    else if (InRange(v, kFirstDifference, kLastDifference) && (!a || !b))
        meas.SetValue(up ? kCurveA : kLastGateBValue);
    else if (v == kCurveA && (!a || !curve))
        meas.SetValue(up ? kCurveB : kLastDifference);
    else if (v == kCurveB && (!b || !curve))
        meas.SetValue(old == 0 ? kCurveA : 0);
}

void DisplayRules::OnModeLocked() {
    // Refusals are explained only while the module's DGS curve is active; otherwise a locked
    // display stays silent.
    if (instrument::Module().DGSActive) instrument::ModeLockedMessage();
}

void DisplayRules::OnParamLocked() {
    // The same rule for the angle, delays and velocity, with the parameter message.
    if (instrument::Module().DGSActive) instrument::ParamLockedMessage();
}

}  // namespace display
