/*
 * Builds a channel's DGS curves on the A-scan control. ChooseProbe reads a probe file and the
 * sizes of the DGS table, sets the channel's time base (range, angle, velocity and delays) and
 * works out the reflector diameters. ChooseDiameter reads that reflector's table rows, turns
 * distances into times and dB values into amplitude ratios, switches DacMode to DGS and draws the
 * back-wall and reflector curves. Once a diameter is chosen, the attenuation rules connected by
 * Attach rebuild those curves; CreateDGSCurve sets the gain that brings the reflector to the
 * evaluation height, and SetDGSMode switches the control's DGS display on or off. The curves are
 * built in the channel's DGS point list and sent to the control from there, so the calls need the
 * order probe, diameter, then gain.
 */
#include "display/DGSCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/DGSProbe.h"
#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MessageBox.h"

namespace display {

namespace {

using instrument::PRProperty;
using platform::AutomationError;
using Member = AScanLink::Member;

// Raised wherever a velocity or a curve maximum would be divided by zero.
constexpr int kDivisionByZero = 11;
constexpr platform::DispId kClickEvent = -600;
// The evaluation curve's index; the back-wall and reflector curves are 1 and 2.
constexpr std::int16_t kEvaluationCurve = 0;
// The control mode while the DGS curves are shown, and while they are set up.
constexpr float kDGSCurvesShown = 5;
constexpr float kDGSOff = 6;
// The highest point of a curve lies at 204 of 254 screen steps.
constexpr double kTop = 204;
// Turns 254 screen steps into the 511 amplitude scale: a top at 204 steps becomes floor(204 × 511
// / 254) = floor(410.4) = 410.
constexpr double kScreen = 511.0 / 254.0;
// The material-path time after which a curve ends.
constexpr float kCutTime = 1500;  // µs
constexpr float kGainMin = 0;
constexpr float kGainMax = 120;
// An echo as high as the screen (rectified: from the bottom; RF: from the zero line) is
// clipped; one below a tenth of it is no echo to set a gain by.
constexpr int kScreenTop = 511;
constexpr int kRFZeroLine = 511;
constexpr int kSmallestEcho = 51;

// Language string ids that ShowDGSError joins into one message.
constexpr std::int32_t kErrorTexts[] = {180, 190, 191, 192, 193, 194, 195, 196};
constexpr std::int32_t kTitleText = 113;

// A probe name comes from a list of file names: never a path.
bool PlainName(const std::string& name) {
    // Rejecting empty names, separators, "." and ".." keeps probeName + ".dgs" inside Folder().
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// Narrows each double result to float, the width the values are kept in.
float Single(double v) { return static_cast<float>(v); }

// The receiver gain is locked while a DGS curve is in use; the program's own change
// still has to run the gain's rules, or the board keeps the old gain.
void SetLockedGain(PRProperty& gain, float value) {
    // The lock is restored afterwards, so only this change gets past it.
    const bool editable = gain.Editable();
    gain.SetEditable(true);
    gain.SetValue(value);
    gain.SetEditable(editable);
}

void Check(int error) {
    // Turns a nonzero read error into the exception the callers expect.
    if (error != 0) throw AutomationError(error);
}

}  // namespace

std::string DGSValues::Fixed(std::string_view text) {
    // Cut by characters, never inside one; a character the code page lacks is held as the
    // "?" it is stored as, so every later save can write the field.
    std::string ansi = platform::text::Utf8ToAnsiLossy(text);
    // Pads or cuts to 10 characters: "AB" gets eight trailing spaces, and a 12-character name
    // loses its last two.
    ansi.resize(kTextLength, ' ');
    return platform::text::AnsiToUtf8(ansi);
}

std::filesystem::path DGSCurve::Folder() { return platform::fs::GetLibraryFolder() / "DGS"; }
std::filesystem::path DGSCurve::TablePath() { return Folder() / "dgstable.dat"; }

bool DGSCurve::TableExists() {
    std::error_code ec;
    // The error_code overload answers false for a missing or unreadable folder instead of
    // throwing.
    return std::filesystem::is_regular_file(TablePath(), ec);
}

// The rule keeps a reference to the property, so the stored connection must be dropped (DetachAll)
// before the property goes away. Settings other than the three below are not connected, so the
// default branch only ever sees TransferLoss.
void DGSCurve::Attach(DigSetting setting, PRProperty& property) {
    // Each acts only while the setup dialog shows the setting (its spin buttons bound).
    auto rule = [this, setting, &property] {
        if (property.Spin() == nullptr) return;
        const float value = property.Value();
        switch (setting) {
            case DigSetting::MaterialAtten:
                values_.matAtten = value;
                // Material attenuation changes only the reflector curves.
                if (curvesReady_) CreateEquivalentCurve();
                break;
            case DigSetting::ReferenseAtten:
                values_.refAtten = value;
                if (curvesReady_) {
                    // The back-wall maximum is recomputed first, because CreateEquivalentCurve
                    // scales its first curve by it.
                    CreateBlueCurve();
                    CreateEquivalentCurve();
                }
                break;
            // The transfer loss is read only by CreateDGSCurve, so no curve is rebuilt.
            default: values_.transferLoss = value; break;
        }
    };
    if (setting == DigSetting::MaterialAtten || setting == DigSetting::ReferenseAtten ||
        setting == DigSetting::TransferLoss)
        connections_.emplace_back(property.ValueChanged.Connect(rule));
}

std::vector<std::string> DGSCurve::ChooseProbe(const std::string& probeName) {
    // Both files are read, and the probe's delay line checked, before anything changes:
    // a bad table or probe must not leave the time base of one probe beside the
    // diameter list of another.
    if (!PlainName(probeName)) throw AutomationError(platform::err::FileNotFound);
    const DGSProbe::Result probe = DGSProbe::Read(Folder() / (probeName + ".dgs"));
    Check(probe.error);
    const DGSTable::Sizes sizes = DGSTable::ReadSizes(TablePath());
    Check(sizes.error);
    // The delay velocity divides when the display delay is computed below.
    if (probe.value.delayVelocity == 0) throw AutomationError(kDivisionByZero);

    // Outside DGS mode the evaluation curve is hidden while the probe changes.
    if (!dig_.dgsMode_) dig_.link_.CurveVisible(kEvaluationCurve, false);
    const DGSProbe& p = probe.value;
    values_.probeName = DGSValues::Fixed(probeName);
    values_.probeFreq = p.frequency;
    values_.crystalDia = p.crystalDia;
    values_.delayMM = p.delayMM;
    values_.addGain = p.addGain;
    values_.delayVelocity = p.delayVelocity;
    values_.matVelocity = p.matVelocity;
    values_.angle = p.angle;
    values_.probeRange = p.Range();

    PRProperty& angle = dig_.At(DigSetting::Angle);
    PRProperty& velocity = dig_.At(DigSetting::USVelocity);
    PRProperty& displayDelay = dig_.At(DigSetting::DisplayDelay);
    PRProperty& probeDelay = dig_.At(DigSetting::ProbeDelay);
    // The four time-base settings are unlocked only for these writes and locked again afterwards.
    for (PRProperty* s : {&angle, &velocity, &displayDelay, &probeDelay}) s->SetEditable(true);
    dig_.At(DigSetting::Range).SetValue(values_.probeRange);
    angle.SetValue(p.angle);
    velocity.SetValue(p.matVelocity);
    // Display delay = delayMM × 2000 / delayVelocity; for example 10 and 2730 give 7.326.
    displayDelay.SetValue(Single(static_cast<double>(p.delayMM) * 2000 / p.delayVelocity));
    probeDelay.SetValue(displayDelay.Value());
    angle.SetValue(p.angle);
    for (PRProperty* s : {&angle, &velocity, &displayDelay, &probeDelay}) s->SetEditable(false);

    std::vector<std::string> items;
    for (std::size_t i = 0; i < kDiameters; ++i) {
        // The diameter is size × crystal diameter, rounded to one decimal in two steps: k = 123
        // gives 12.3, then 12, so 1.2; k = 125 gives 12.5, then 13, so 1.3.
        const double k = platform::RoundHalfEven(static_cast<double>(sizes.value[i]) * 100 * p.crystalDia);
        double v = k / 10;
        v = std::floor(v) + (v - std::floor(v) >= 0.5 ? 1 : 0);
        diameters_[i] = Single(v / 10);
        items.push_back(platform::WithUserSeparator(platform::NumberText(diameters_[i])) + " mm");
    }
    // The diameter box is refilled only when one is held; the texts are answered either way.
    if (diamBox_) {
        diamBox_->CallByName("Clear");
        for (const std::string& item : items) diamBox_->CallByName("AddItem", item);
    }
    return items;
}

void DGSCurve::ChooseDiameter(std::int16_t index, const std::string& text) {
    DGSTable::Curves table = DGSTable::ReadCurves(TablePath(), index);
    Check(table.error);
    const float d = values_.crystalDia;
    const float f = values_.probeFreq;
    const float delay = values_.delayMM;
    const float cL = values_.delayVelocity;
    const float cM = values_.matVelocity;
    // Both velocities divide below, so they are checked before any value changes.
    if (cL == 0 || cM == 0) throw AutomationError(kDivisionByZero);
    values_.diameterIndex = index;
    // Shown with the user's separator; kept, in files and the registry, with the point.
    values_.diameterText = DGSValues::Fixed(platform::WithPointSeparator(text));

    // Distances into material paths; those inside the delay line are dropped.
    std::array<float, DGSTable::kDistances> z{};
    int negatives = 0;
    for (std::size_t j = 0; j < z.size(); ++j) {
        // The material path for distance j: d² × distance × f / (cL / 250), minus the delay line's
        // share, delay × cL / cM; a negative result lies inside the delay line.
        z[j] = Single(static_cast<double>(d) * d * (static_cast<double>(table.distance[j]) * f) / (cL / 250.0) -
                      static_cast<double>(delay) * cL / cM);
        if (z[j] < 0) ++negatives;
    }
    // n is the last usable index once the negatives are dropped.
    int n = static_cast<int>(DGSTable::kDistances) - 1 - negatives;
    if (negatives > 0) {
        const auto m = static_cast<std::size_t>(negatives);
        // Shifts all three tables left by the number of negatives so that index 0 is the first
        // distance past the delay line; the stale entries past n are never read.
        std::copy(z.begin() + m, z.end(), z.begin());
        std::copy(table.backWall.begin() + m, table.backWall.end(), table.backWall.begin());
        std::copy(table.reflector.begin() + m, table.reflector.end(), table.reflector.begin());
    }
    for (int j = 0; j <= n; ++j) {
        // The first point whose time passes kCutTime becomes the last point, and it is kept: with
        // cM 5920 that is the first z above 4440.
        if (Single(static_cast<double>(z[static_cast<std::size_t>(j)]) * 2000 / cM) > kCutTime) {
            n = j;
            break;
        }
    }
    // With every distance inside the delay line n is -1: a curve of no points.
    last_ = static_cast<std::int16_t>(n);
    DACCurve& curve = dig_.curve_;
    // The point count is kept with the curve rules, not in DGSValues.
    curve.m_dgsPointCount = static_cast<std::int16_t>(last_ + 1);

    PRProperty& dacMode = dig_.At(DigSetting::DacMode);
    dacMode.SetEditable(true);
    // The flag marks this as the program's change, because a DacMode of 4 put by hand is refused.
    curve.m_programDacChange = true;
    dacMode.SetValue(curve::kDgs);
    curve.m_programDacChange = false;
    // Turns the curve on (1) without the operator's refusal rules.
    curve.SetCurveInternally(1);

    delayTime_ = Single(static_cast<double>(delay) * 2000 / cL);
    for (std::size_t j = 0; j < PointCount(); ++j) {
        times_[j] = Single(static_cast<double>(z[j]) * 2000 / cM + delayTime_);
        // A table value in dB becomes an amplitude ratio: 6 dB gives 10^(-0.3) ≈ 0.501.
        backWall_[j] = Single(std::pow(10.0, -table.backWall[j] / 20.0));
        reflector_[j] = Single(std::pow(10.0, -table.reflector[j] / 20.0));
    }
    // From now on the attenuation rules in Attach may rebuild the curves.
    curvesReady_ = true;
    // The back-wall curve is built first, because it sets backWallMax_, which
    // CreateEquivalentCurve uses.
    CreateBlueCurve();
    CreateEquivalentCurve();
}

float DGSCurve::Factor(std::size_t j, float attenuation) const {
    // The material path s comes back from the time, and the factor is 10^(-s × attenuation /
    // 10000): s = 100 and attenuation 20 give 10^(-0.2) ≈ 0.631.
    const float s = Single((static_cast<double>(times_[j]) - delayTime_) * values_.matVelocity / 2000);
    return Single(std::pow(10.0, -(static_cast<double>(s) * attenuation) / 10000));
}

float DGSCurve::Maximum(const std::array<float, DGSTable::kDistances>& ratio, float attenuation) const {
    // Starting at 0, a curve with no points or only zero ratios gives 0, which Build and
    // CreateDGSCurve raise as 11.
    float maximum = 0;
    for (std::size_t j = 0; j < PointCount(); ++j)
        maximum = std::max(maximum, Single(static_cast<double>(Factor(j, attenuation)) * ratio[j]));
    return maximum;
}

void DGSCurve::Build(const std::array<float, DGSTable::kDistances>& ratio, float attenuation, float maximum,
                     std::int16_t floorAmplitude) {
    // Only a point divides: a curve of none builds without a maximum.
    if (maximum == 0 && PointCount() > 0) throw AutomationError(kDivisionByZero);
    DACPointList& points = dig_.dgsCurvePoints_;
    for (std::size_t j = 0; j < PointCount(); ++j) {
        // The point that reaches `maximum` lands at 204 steps, 410 on the 511 scale; the others
        // scale below it.
        const double height = static_cast<double>(Factor(j, attenuation)) * kTop * ratio[j] / maximum * kScreen;
        points[j].time = times_[j];
        // A damaged table may put a reflector far above the back wall: the screen scale
        // ends long before the 16 bits do.
        points[j].amplitude = static_cast<std::int16_t>(
            std::clamp<double>(std::floor(height), floorAmplitude, std::numeric_limits<std::int16_t>::max()));
    }
}

void DGSCurve::SendCurve(std::int16_t curveIndex) {
    // The count sent is the DacPoints setting's value converted through Variant, not PointCount().
    const auto count = platform::Variant(dig_.At(DigSetting::DacPoints).Value()).ToInt16();
    dig_.link_.SetCurveMileStones(curveIndex, count, dig_.dgsCurvePoints_.data());
}

void DGSCurve::CreateBlueCurve() {
    backWallMax_ = Maximum(backWall_, values_.refAtten);
    Build(backWall_, values_.refAtten, backWallMax_, 2);
    // The reflector curve is hidden while the back-wall curve is sent, and shown again afterwards.
    dig_.link_.CurveVisible(kReflectorCurve, false);
    SendCurve(kBackWallCurve);
    dig_.link_.CurveVisible(kReflectorCurve, true);
}

void DGSCurve::CreateEquivalentCurve() {
    reflectorMax_ = Maximum(reflector_, values_.matAtten);
    // The reflector curve is drawn against the back-wall maximum, so both curves share one scale;
    // reflectorMax_ is kept for the evaluation curve and the gain.
    Build(reflector_, values_.matAtten, backWallMax_, 2);
    SendCurve(kReflectorCurve);
    if (!dig_.dgsMode_) {
        dig_.link_.CurveVisible(kEvaluationCurve, false);
        return;
    }
    // The evaluation curve is scaled to its own maximum, so its top lies at 410.
    Build(reflector_, values_.matAtten, reflectorMax_, 1);
    dig_.link_.CurveVisible(kEvaluationCurve, false);
    SendCurve(kEvaluationCurve);
    dig_.link_.CurveVisible(kEvaluationCurve, true);
}

instrument::ShownEcho DGSCurve::ShownReferenceEcho() {
    using instrument::ShownEcho;
    std::vector<std::int16_t> trace;
    const std::int16_t count = dig_.link_.GetAScanTrace(trace);
    const float velocity = dig_.At(DigSetting::USVelocity).Value();
    const float range = dig_.At(DigSetting::Range).Value();
    // Without a trace, or with a zero velocity or range to divide by, there is nothing to judge.
    if (count <= 0 || velocity <= 0 || range <= 0) return ShownEcho::Unknown;
    // The screen runs from the display delay over the range; the initial pulse lies
    // before the curves' first point and is not the reference.
    const double screenUs = static_cast<double>(range) * 2000 / velocity;
    const double start = (static_cast<double>(times_[0]) - dig_.At(DigSetting::DisplayDelay).Value()) / screenUs;
    // Worked: range 100 and velocity 4000 give 50 µs of screen, so a first point 12.5 µs past the
    // display delay gives 0.25, and a 400-sample trace starts at index 100.
    const auto first = static_cast<std::size_t>(std::clamp(std::ceil(start * count), 0.0, static_cast<double>(count)));
    if (first >= trace.size()) return ShownEcho::Unknown;
    const bool rf = dig_.At(DigSetting::Display).Value() == static_cast<float>(polyva::RF);
    int peak = 0;
    for (std::size_t i = first; i < trace.size(); ++i)
        peak = std::max(peak, rf ? std::abs(trace[i] - kRFZeroLine) : static_cast<int>(trace[i]));
    // A peak at the screen top may be clipped, so its true height is unknown.
    if (peak >= kScreenTop) return ShownEcho::AboveScreen;
    if (peak < kSmallestEcho) return ShownEcho::Missing;
    return ShownEcho::OnScreen;
}

bool DGSCurve::CreateDGSCurve(bool refBlock) {
    if (!dig_.gain_) throw AutomationError(platform::err::ObjectNotSet);
    const float gain = dig_.gain_->Value();
    values_.dgsGain = gain;
    // Both maximums stay 0 until a diameter with points has been chosen.
    if (backWallMax_ == 0 || reflectorMax_ == 0) throw AutomationError(kDivisionByZero);
    const double r = static_cast<double>(backWallMax_) / reflectorMax_;
    // Added dB = 20 log10(backWallMax / reflectorMax) + transfer loss, plus the probe's extra gain
    // on a reference block.
    const float dB = Single(20 * std::log10(r) + values_.transferLoss + (refBlock ? values_.addGain : 0.0f));
    // Rounded half-even to 0.5 dB: gain 30.3 plus 20.0 dB gives 100.6 half-steps, rounded to 101,
    // so 50.5.
    const float newGain = Single(platform::RoundHalfEven((static_cast<double>(gain) + dB) * 2) / 2);
    // dgsGain already holds the old gain, which SetDGSMode(false) restores; a refused gain changes
    // nothing else.
    if (newGain > kGainMax || newGain < kGainMin) {
        instrument::WarningBeep();
        ShowDGSError();
        return false;
    }
    // The program's own change goes past the lock on the gain.
    SetLockedGain(*dig_.gain_, newGain);
    Build(reflector_, values_.matAtten, reflectorMax_, 1);
    SendCurve(kEvaluationCurve);
    dig_.link_.PutInteger(Member::DACMode, kDGSCurvesShown);
    return true;
}

void DGSCurve::ShowDGSError() const {
    const std::uint32_t language = dig_.languageModule_;
    std::string text;
    for (const std::int32_t id : kErrorTexts) {
        // The texts are joined with '\r' as line breaks.
        if (!text.empty()) text += '\r';
        text += instrument::LoadLanguageString(language, id);
    }
    platform::ui::ShowMessageBox({text, instrument::LoadLanguageString(language, kTitleText),
                                  platform::ui::MsgButtons::Ok, platform::ui::MsgIcon::None});
}

void DGSCurve::SetDGSMode(bool on) {
    dig_.dgsMode_ = on;
    if (on) {
        dig_.link_.PutInteger(Member::DACMode, kDGSCurvesShown);
        return;
    }
    dig_.link_.PutInteger(Member::DACMode, kDGSOff);
    // The control has already left DGS mode when a missing gain raises.
    if (!dig_.gain_) throw AutomationError(platform::err::ObjectNotSet);
    // Puts back the gain saved by CreateDGSCurve.
    SetLockedGain(*dig_.gain_, values_.dgsGain);
}

void DGSCurve::SetProbCombobox(platform::DispatchPtr box) {
    // Read before the move, which empties `box`.
    const bool given = box != nullptr;
    probeBox_.Hold(std::move(box), dig_.Keeper(), [this](platform::DispId event, platform::Args&) {
        if (event == kClickEvent) OnProbeClick();
    });
    auto whole = [](float v) { return static_cast<std::int16_t>(platform::RoundHalfEven(v)); };
    // A box given outside DGS mode saves the current settings as the old values for a later
    // return.
    if (given) {
        if (dig_.dgsMode_) return;
        values_.oldDacMode = whole(dig_.At(DigSetting::DacMode).Value());
        values_.oldDacPoints = whole(dig_.At(DigSetting::DacPoints).Value());
        dig_.curve_.m_oldCurve = whole(dig_.At(DigSetting::DacCurve).Value());
        values_.oldRange = dig_.At(DigSetting::Range).Value();
        values_.oldDispDelay = dig_.At(DigSetting::DisplayDelay).Value();
        values_.oldProbDelay = dig_.At(DigSetting::ProbeDelay).Value();
        values_.oldAngle = dig_.At(DigSetting::Angle).Value();
        values_.oldUSVel = dig_.At(DigSetting::USVelocity).Value();
        if (dig_.gain_) values_.oldGain = dig_.gain_->Value();
        return;
    }
    // A box handed back in DGS mode hides curves 1 and 2 and locks DacMode; outside DGS mode the
    // settings ChooseProbe locked are unlocked again.
    if (dig_.dgsMode_) {
        dig_.link_.CurveVisible(kBackWallCurve, false);
        dig_.link_.CurveVisible(kReflectorCurve, false);
        dig_.At(DigSetting::DacMode).SetEditable(false);
        return;
    }
    for (DigSetting s : {DigSetting::DacMode, DigSetting::Range, DigSetting::DisplayDelay, DigSetting::ProbeDelay,
                         DigSetting::Angle, DigSetting::USVelocity})
        dig_.At(s).SetEditable(true);
    if (dig_.gain_) dig_.gain_->SetEditable(true);
}

void DGSCurve::SetDiamCombobox(platform::DispatchPtr box) {
    diamBox_.Hold(std::move(box), dig_.Keeper(), [this](platform::DispId event, platform::Args&) {
        if (event == kClickEvent) OnDiamClick();
    });
}

void DGSCurve::OnProbeClick() {
    ChooseProbe(probeBox_->GetByName("Text").ToText());
    // Keeps the diameter box on the diameter index last chosen.
    if (diamBox_) diamBox_->PutByName("ListIndex", values_.diameterIndex);
}

void DGSCurve::OnDiamClick() {
    const std::int16_t index = diamBox_->GetByName("ListIndex").ToInt16();
    ChooseDiameter(index, diamBox_->GetByName("Text").ToText());
}

}  // namespace display
