/*
 * Keeps DacMode, DacPoints and DacCurve consistent for a channel's display part. Attach connects
 * each setting's value-changed signal to a rule, and a rule that writes a setting re-enters a rule
 * inside that write. curveSetInternally_, the pending-revert flags and the program and dB/mm flags
 * mark those nested runs so they stop early. Point lists, the saved curve choice and the link live
 * in KovraDig, and control calls go through its binding, which raises 91 when absent. Bind answers
 * the control's dB/mm events inside the control call that raised them.
 */
#include "display/DACCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/KovraDig.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/ModeNumbers.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/WindowButton.h"
#include "platform/base/Rounding.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

using instrument::PRProperty;
using platform::Variant;
using Member = AScanLink::Member;

using curve::kDac;
using curve::kDgs;
using curve::kNone;
using curve::kTcg;
using curve::kUpdate;
constexpr int kRF = polyva::RF;
// Menu page on which the dB/mm button may be shown.
constexpr int kDacPage = 6;
// Measured values above this need a DAC or DGS curve and are reset to 0 in any other mode.
constexpr int kLastPlainMeasValue = 17;
// The control's dB/mm value above which a dB/mm curve is on.
constexpr float kDBMMActive = 0.009f;
constexpr std::uint32_t kDBMMOnColour = 0x0000FF00;   // RGB(0, 255, 0)
constexpr std::uint32_t kDBMMOffColour = 0x00C0C0C0;  // RGB(192, 192, 192)

// Rounds halves to even (2.5 → 2, 3.5 → 4), so float settings compare as whole numbers.
int Whole(float value) { return static_cast<int>(platform::RoundHalfEven(value)); }

// Sets a flag for the duration of a write, and clears it however the write ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Runs however the scope is left, including by an exception from SetValue.
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

void DACCurve::Attach(DigSetting setting, PRProperty& property) {
    void (DACCurve::*rule)() = nullptr;
    void (*locked)() = nullptr;  // the box while a DGS curve holds the setting
    switch (setting) {
        case DigSetting::DacMode:
            rule = &DACCurve::OnDacMode;
            locked = &instrument::ModeLockedMessage;
            break;
        case DigSetting::DacPoints:
            rule = &DACCurve::OnDacPoints;
            locked = &instrument::ParamLockedMessage;
            break;
        case DigSetting::DacCurve: rule = &DACCurve::OnDacCurve; break;
        default: return;
    }
    // The rule runs on every value change, including the changes the rules make themselves.
    connections_.emplace_back(property.ValueChanged.Connect([this, rule] { (this->*rule)(); }));
    if (locked)
        connections_.emplace_back(property.DisabledMessage.Connect([locked] {
            // The locked message appears only while a DGS curve is active; otherwise the callback
            // shows nothing.
            if (instrument::Module().DGSActive) locked();
        }));
}

void DACCurve::Bind(AScanBinding* binding) {
    if (!binding) return;
    binding->SetCurveEvents(dig_.Keeper(), {[this](std::int16_t count, Variant& pointStruct) { OnDBMMChange(count, pointStruct); },
                             [this](Variant& gain) { OnDBMMCancelled(gain); }});
}

// Every control call in this class goes through here and raises 91 when the part has no binding.
AScanBinding& DACCurve::Control() const {
    AScanBinding* binding = dig_.Binding();
    if (!binding) throw platform::AutomationError(platform::err::ObjectNotSet);
    return *binding;
}

void DACCurve::ColourDBMMButton(std::uint32_t rgb) const {
    if (const auto& button = instrument::Module().DBMMButton) button->SetBackColor(rgb);
}

void DACCurve::OnDacMode() {
    PRProperty& mode = dig_.At(DigSetting::DacMode);
    const int value = Whole(mode.Value());
    const int old = Whole(mode.OldValue());
    dig_.ChangeOccured.Emit();

    const int points = Whole(dig_.At(DigSetting::DacPoints).Value());
    // Only the program may reach DGS mode. It sets the DGS point count and announces the state,
    // and it skips DacModeEnd.
    if (value == kDgs) {
        if (m_programDacChange) {
            dig_.At(DigSetting::DacPoints).SetValue(m_dgsPointCount);
            dig_.ChangeDGSState.Emit(static_cast<std::int16_t>(kDgs));
            return;
        }
        // DGS is never chosen by hand: stepping passes over it either way.
        mode.SetValue(old == kNone ? kUpdate : kNone);
    } else if ((value == kDac || value == kTcg) && points < 2) {
        mode.SetValue(old == kNone ? kUpdate : kNone);
    } else {
        PRProperty& curve = dig_.At(DigSetting::DacCurve);
        // Leaving DAC mode remembers the curve choice, with Off (0) saved as 1 so that a return to
        // DAC shows a curve.
        if (old == kDac) {
            const int choice = Whole(curve.Value());
            dig_.savedDacCurve_ = static_cast<std::int16_t>(choice == 0 ? 1 : choice);
            m_oldCurve = dig_.savedDacCurve_;
        }
        if (value == kNone || value == kTcg) {
            if (curve.Value() != 0) SetCurveInternally(0);
        } else if (value == kDac) {
            SetCurveInternally(dig_.savedDacCurve_);
        } else if (value == kUpdate && points > 1) {
            SetCurveInternally(1);
        }
    }
    // Reads the mode as it stands after any reset above.
    DacModeEnd(Whole(mode.Value()));
}

void DACCurve::DacModeEnd(int dacMode) {
    if (const auto& button = instrument::Module().DBMMButton)
        button->SetVisible(dacMode == kUpdate && dig_.menuNo_ == kDacPage);
    PRProperty& measValue = dig_.At(DigSetting::MeasValue);
    if (dacMode != kDac && dacMode != kDgs && measValue.Value() > kLastPlainMeasValue) measValue.SetValue(0);
    // Without a control, the mode and curve are still announced below but not sent.
    if (dig_.link_.Attached()) {
        dig_.link_.PutInteger(Member::DACMode, static_cast<float>(dacMode));
        dig_.link_.PutInteger(Member::CurveMode, dig_.At(DigSetting::DacCurve).Value());
    }
    dig_.ChangeDGSState.Emit(static_cast<std::int16_t>(dacMode));
}

void DACCurve::OnDacCurve() {
    // This run is the rule's own revert write: it beeps and stops.
    if (curveRevertPending_) {
        curveRevertPending_ = false;
        instrument::WarningBeep();
        return;
    }
    // The write came from SetCurveInternally: the flag is consumed and the rule is skipped.
    if (dig_.curveSetInternally_) {
        dig_.curveSetInternally_ = false;
        return;
    }
    PRProperty& curve = dig_.At(DigSetting::DacCurve);
    const int mode = Whole(dig_.At(DigSetting::DacMode).Value());
    const int display = Whole(dig_.At(DigSetting::Display).Value());
    const int old = Whole(curve.OldValue());
    // The choice is free only in DAC mode outside the RF display, and in DGS mode.
    if ((mode != kDac || display == kRF) && mode < kDgs) {
        curveRevertPending_ = true;
        curve.SetValue(static_cast<float>(old));
        return;
    }
    if (Whole(curve.Value()) == 0) {
        // "Curve Off" springs back only from "Curve On"; from a band it is kept as it is,
        // left off the control, and no flag stays behind to let the next change past.
        if (old == 1) {
            SetCurveInternally(1);
            instrument::WarningBeep();
        }
        return;
    }
    // The choice is passed to the control only when it is nonzero; PushInteger skips it without a
    // control.
    dig_.link_.PushInteger(Member::CurveMode, curve.Value());
}

void DACCurve::SetCurveInternally(float choice) {
    // Set before the write so that the nested OnDacCurve run returns at once.
    dig_.curveSetInternally_ = true;
    dig_.At(DigSetting::DacCurve).SetValue(choice);
    dig_.curveSetInternally_ = false;
}

void DACCurve::RevertPoints(PRProperty& points) {
    // Marks the coming write so the nested OnDacPoints run beeps instead of judging it.
    pointsRevertPending_ = true;
    points.SetValue(points.OldValue());
}

void DACCurve::OnDacPoints() {
    if (!dig_.gain_ || !dig_.link_.Attached()) return;
    dig_.ChangeOccured.Emit();
    // Point counts set by a dB/mm event or by the program pass without checks.
    if (dbmmChangeActive_ || m_programDacChange) return;
    if (pointsRevertPending_) {
        pointsRevertPending_ = false;
        instrument::WarningBeep();
        return;
    }
    PRProperty& points = dig_.At(DigSetting::DacPoints);
    // Only single steps in update mode with no dB/mm curve are allowed: 5→6 records a point, 5→4
    // deletes one, and 5→7 is reverted.
    const float step = points.Value() - points.OldValue();
    const bool dbmmOn = Control().DBMM() > kDBMMActive;
    if (dbmmOn || Whole(dig_.At(DigSetting::DacMode).Value()) != kUpdate || std::fabs(step) != 1) {
        RevertPoints(points);
        return;
    }
    if (step > 0) {
        // The point is recorded at the current receiver gain into the part's DAC list. If the
        // control refuses it, the count is reverted.
        if (!Control().AddDACPoint(dig_.gain_->Value(), dig_.dacCurvePoints_.data())) RevertPoints(points);
        return;
    }
    Control().DelDACPoint();
    // Dropping from two points to one turns the curve off.
    if (Whole(points.Value()) == 1) SetCurveInternally(0);
}

void DACCurve::OnDBMMChange(std::int16_t pointCount, Variant& pointStruct) {
    // Keeps OnDacPoints out of the count writes below.
    FlagScope active(dbmmChangeActive_);
    if (pointCount != 0) {
        // The full list is lent to the control through pointStruct, and the count is set to every
        // point.
        dig_.At(DigSetting::DacPoints).SetValue(kCurvePoints);
        pointStruct.Assign(dig_.dacCurvePointsLent_.Argument());
        ColourDBMMButton(kDBMMOnColour);
    } else {
        dig_.At(DigSetting::DacPoints).SetValue(0);
        ColourDBMMButton(kDBMMOffColour);
    }
}

void DACCurve::OnDBMMCancelled(Variant& gain) {
    if (!dig_.gain_) throw platform::AutomationError(platform::err::ObjectNotSet);
    const float receiverGain = dig_.gain_->Value();
    // The control receives the current receiver gain back.
    gain.Assign(receiverGain);
    // The last point is gone: the 39 left become an ordinary curve at the current gain.
    for (int i = 0; i < kCurvePoints - 1; ++i) dig_.dacCurvePoints_[static_cast<std::size_t>(i)].gain = receiverGain;
    ColourDBMMButton(kDBMMOffColour);
}

std::int16_t DACCurve::CopyDacPoints(std::span<DACPoint> out) const {
    const int mode = Whole(dig_.At(DigSetting::DacMode).Value());
    const int points = Whole(dig_.At(DigSetting::DacPoints).Value());
    // Example: DAC mode with 5 points and room for 3 copies 3 records and returns 3. The spare
    // field of each output record is left unchanged.
    if (mode == kNone || mode == kTcg || points < 2) return 0;
    const DACPointList& source = mode == kDgs ? dig_.dgsCurvePoints_ : dig_.dacCurvePoints_;
    // Never past the caller's records, nor past the list.
    const auto count = std::min({static_cast<std::size_t>(points), out.size(), source.size()});
    for (std::size_t i = 0; i < count; ++i) {
        out[i].time = source[i].time;
        out[i].amplitude = source[i].amplitude;
        out[i].gain = source[i].gain;
    }
    return static_cast<std::int16_t>(count);
}

void DACCurve::ConvertDGSToDAC() {
    dig_.dacCurvePoints_ = dig_.dgsCurvePoints_;
    dig_.dgsMode_ = false;
    {
        // The DGS lock still holds DacMode here; its rule has to run all the same, or
        // the control stays in DGS evaluation while the channel says DAC.
        PRProperty& mode = dig_.At(DigSetting::DacMode);
        mode.SetEditable(true);
        FlagScope program(m_programDacChange);
        mode.SetValue(kDac);
    }
    const auto count = Variant(dig_.At(DigSetting::DacPoints).Value()).ToInt16();
    // The converted points go to curve 0 of the control; a missing control raises 91 only here,
    // after the lists and mode have changed.
    dig_.link_.SetCurveMileStones(0, count, dig_.dacCurvePoints_.data());
}

bool DACCurve::GetDacArray(platform::Array& dacArray) {
    if (!dig_.link_.Attached()) return false;
    const int mode = Whole(dig_.At(DigSetting::DacMode).Value());
    // The control writes into the caller's array only in DAC, update or DGS mode.
    if (mode != kDac && mode != kUpdate && mode != kDgs) return false;
    Control().GetDacArray(dacArray);
    return true;
}

}  // namespace display
