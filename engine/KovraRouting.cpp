// Where each member of the channel goes: a part's setting or value, or the A-scan
// control; and the few members that compute on the way.
#include <algorithm>
#include <array>
#include <span>

#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"

namespace engine {

namespace {

using platform::Array;
using platform::AutomationError;
using platform::Variant;
using platform::VarType;

// Decimals of a measured value by its type; -1: the length decimals of the range.
int MeasDecimals(std::int16_t measType) {
    // Callers treat the answer as follows: 2 or 1 is a fixed number of decimals; -1 is replaced in
    // GetMeasurement by the decimals of the length range; -2 returns the value unrounded. For
    // example, type 7 gives 2 decimals, type 8 takes the length decimals, and type 20 is left as
    // measured.
    switch (measType) {
        case 1: case 7: case 13: return 2;
        case 5: case 6: case 11: case 12: case 17: case 18: case 19: return 1;
        case 2: case 3: case 4: case 8: case 9: case 10: case 14: case 15: case 16: return -1;
        default: return -2;  // not rounded
    }
}

// The packed settings array is made of floats, so on/off states are stored as 1 and 0.
float Flag(bool on) { return on ? 1.0f : 0.0f; }

// The caller's array from element 0 on: how many elements it has there; raises 9
// when it has no element 0.
std::int32_t RoomFromZero(const Array& array) {
    // An array with bounds 0..399 gives 400. Bounds 1..10, or an empty array whose upper bound is
    // -1, raise, because neither has an element 0.
    if (array.LowerBound() > 0 || array.UpperBound() < 0) throw AutomationError(platform::err::SubscriptOutOfRange);
    return array.UpperBound() + 1;
}

// Copies the first `count` values of `from` into `to` from its element 0.
void CopyFromZero(const Array& from, Array& to, std::int32_t count) {
    // The caller keeps `count` within both arrays: TraceFromZero clamps it to the buffer, and the
    // buffer is exactly as large as the room in `to`.
    for (std::int32_t i = 0; i < count; ++i) to.Set(i, from.Get(i));
}

// `fill` hands the control a buffer as large as the caller's array from element 0 on,
// which gets what the control wrote; answers the control's count.
template <class F>
std::int16_t TraceFromZero(Array& to, F&& fill) {
    // Because the buffer matches the caller's room, the control can never hand back more than the
    // caller can hold. The count is clamped only for the copy, and the control's own count is
    // returned. For example, with a caller array of 0..99 and a control answer of 150, 100 points
    // are copied and 150 is returned. A negative answer copies nothing.
    Array points(VarType::Int16, RoomFromZero(to));
    const std::int16_t count = fill(points).ToInt16();
    CopyFromZero(points, to, std::clamp<std::int32_t>(count, 0, points.Size()));
    return count;
}

}  // namespace

// --- Setting objects.
Kovra::Setting Kovra::DacCurve() { return Dig().DacCurve(); }
// Each setting is handed out by the part that owns it, so its value, limits and saving stay with
// that part.
Kovra::Setting Kovra::DacPoints() { return Dig().DacPoints(); }
Kovra::Setting Kovra::DacMode() { return Dig().DacMode(); }
Kovra::Setting Kovra::Angle() { return Dig().Angle(); }
Kovra::Setting Kovra::MeasMode() { return Dig().MeasMode(); }
Kovra::Setting Kovra::MeasValue() { return Dig().MeasValue(); }
Kovra::Setting Kovra::AlarmSwitch() { return Dig().AlarmSwitch(); }
Kovra::Setting Kovra::AlarmLogic() { return Dig().AlarmLogic(); }
Kovra::Setting Kovra::SetupGate() { return Dig().SetupGate(); }
Kovra::Setting Kovra::AStart() { return Dig().AStart(); }
Kovra::Setting Kovra::AThreshold() { return Dig().AThreshold(); }
Kovra::Setting Kovra::AWidth() { return Dig().AWidth(); }
Kovra::Setting Kovra::ASwitch() { return Dig().ASwitch(); }
Kovra::Setting Kovra::BStart() { return Dig().BStart(); }
Kovra::Setting Kovra::BSwitch() { return Dig().BSwitch(); }
Kovra::Setting Kovra::BThreshold() { return Dig().BThreshold(); }
Kovra::Setting Kovra::BWidth() { return Dig().BWidth(); }
Kovra::Setting Kovra::ProbeDelay() { return Dig().ProbeDelay(); }
Kovra::Setting Kovra::HighFFT() { return Dig().HighFFT(); }
Kovra::Setting Kovra::LowFFT() { return Dig().LowFFT(); }
Kovra::Setting Kovra::Reject() { return Dig().Reject(); }
Kovra::Setting Kovra::Display() { return Dig().Display(); }
Kovra::Setting Kovra::DisplayDelay() { return Dig().DisplayDelay(); }
Kovra::Setting Kovra::USVelocity() { return Dig().USVelocityParam(); }
Kovra::Setting Kovra::Range() { return Dig().RangeParam(); }
Kovra::Setting Kovra::TransferLoss() { return Dig().TransferLoss(); }
Kovra::Setting Kovra::MatAtten() { return Dig().MaterialAtten(); }
Kovra::Setting Kovra::RefAtten() { return Dig().ReferenseAtten(); }
// PulserMode belongs to the receiver, not the pulser, together with gain, frequency and the
// filters.
Kovra::Setting Kovra::Gain() { return Rec().Gain(); }
Kovra::Setting Kovra::HPF() { return Rec().HPF(); }
Kovra::Setting Kovra::BPF() { return Rec().BPF(); }
Kovra::Setting Kovra::Frequency() { return Rec().Freq(); }
Kovra::Setting Kovra::LPF() { return Rec().LPF(); }
Kovra::Setting Kovra::PulserMode() { return Rec().PulserMode(); }
// Only these four settings come from the pulser part.
Kovra::Setting Kovra::PRF() { return Pul().PRF(); }
Kovra::Setting Kovra::Damping() { return Pul().Damping(); }
Kovra::Setting Kovra::PulseWidth() { return Pul().PulseWidth(); }
Kovra::Setting Kovra::Tuning() { return Pul().Tuning(); }

// --- Values and operations of a part.
bool Kovra::AScanTOFDMode() { return Dig().AScanTOFDMode(); }
void Kovra::AScanTOFDMode(bool on) { Dig().SetAScanTOFDMode(on); }
// These accessors read and write the display part's fields directly and tell the A-scan control
// nothing. The control sees new curvature values only after UpdateCTParams is called.
bool Kovra::CurvedObject() { return Dig().m_curvedObject; }
void Kovra::CurvedObject(bool curved) { Dig().m_curvedObject = curved; }
float Kovra::Diameter() { return Dig().m_diameter; }
void Kovra::Diameter(float diameter) { Dig().m_diameter = diameter; }
bool Kovra::FiniteThickness() { return Dig().m_finiteThickness; }
void Kovra::FiniteThickness(bool finite) { Dig().m_finiteThickness = finite; }
float Kovra::Thickness() { return Dig().m_thickness; }
void Kovra::Thickness(float thickness) { Dig().m_thickness = thickness; }
std::int16_t Kovra::FiringLevel() { return Pul().FiringLevelIndex(); }
void Kovra::FiringLevel(std::int16_t level) { Pul().SetFiringLevelIndex(level); }
bool Kovra::Slave() { return Pul().Slave(); }
void Kovra::Slave(bool slave) { Pul().SetSlave(slave); }
bool Kovra::IsFreezed() { return Dig().IsFreezed(); }
std::int16_t Kovra::GateLogic(std::int16_t GateIndex) { return Dig().GateLogic(GateIndex); }
bool Kovra::GetDacArray(Array& DacArray) { return Dig().Curve().GetDacArray(DacArray); }
void Kovra::SetGate(std::int16_t GateNum, float GateStart, float GateWidth) {
    Dig().SetGatePosition(GateNum, GateStart, GateWidth);
}

std::int16_t Kovra::GetDACData(std::span<display::DACPoint> points) { return Dig().Curve().CopyDacPoints(points); }

// The fixed buffer holds the most points the curve can copy. Every entry of `points` is
// overwritten. Entries past the count get whatever the buffer holds there, which is zero unless
// the copy wrote it. The count is clamped to [0, points.size()], so a negative count answers 0.
std::int16_t Kovra::GetDACData(instrument::DACData::Points& points) {
    std::array<display::DACPoint, instrument::DACData::kMaxPoints> curve{};
    const std::int16_t count = GetDACData(std::span<display::DACPoint>(curve));
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = {curve[i].time, curve[i].amplitude, curve[i].gain};
    return std::clamp<std::int16_t>(count, 0, static_cast<std::int16_t>(points.size()));
}

// --- The A-scan control.
std::int16_t Kovra::Averaging() { return Binding() ? Binding()->Averaging() : std::int16_t{0}; }

// Without a bound control, the setter does nothing and the getter answers 0.
void Kovra::Averaging(std::int16_t averaging) {
    if (Binding()) Binding()->SetAveraging(averaging);
}

// Without a control, the answer is 0 and the caller's array keeps its contents.
std::int16_t Kovra::GetValues(Array& ValArray) {
    display::AScanBinding* binding = Binding();
    if (!binding) return 0;
    return TraceFromZero(ValArray, [&](Array& points) {
        return binding->Invoke(display::AScanMember::GetAScanPoints, platform::InvokeKind::Method, {Variant::Ref(points)});
    });
}

// Asked by name, with no channel index: a control without the member answers 438 itself.
std::int16_t Kovra::GetAverageValues(Array& ValArray) {
    display::AScanBinding* binding = Binding();
    if (!binding) return 0;
    return TraceFromZero(ValArray,
                         [&](Array& points) { return binding->CallByName("GetAveragedAScan", {Variant::Ref(points)}); });
}

// Without a control, the result is -1. Length decimals are chosen before measuring: 3 in inches
// (UnitFactor above 1), otherwise 2 when the range is under 20 (20 / 200 = 0.1), otherwise 1. For
// example, a 10 mm range gives 0.05 < 0.1 and so 2 decimals.
std::int32_t Kovra::GetMeasurement(std::int16_t MeasType, float& MeasResult) {
    if (!Binding()) return -1;
    int lengthDecimals = 1;
    if (instrument::Module().UnitFactor > 1)
        lengthDecimals = 3;
    else if (Dig().RangeParam()->Value() / 200 < 0.1f)
        lengthDecimals = 2;

    float result = 0;
    // A nonzero error from the control is passed through, and MeasResult keeps what the caller put
    // there.
    const std::int32_t error = Binding()->GetMeasurement(MeasType, result);
    if (error != 0) return error;
    int decimals = MeasDecimals(MeasType);
    if (decimals == -1) decimals = lengthDecimals;
    // Rounding is half to even. For example, with 2 decimals 3.125 becomes 3.12 and 3.135 becomes
    // 3.14.
    MeasResult = decimals < 0 ? result : static_cast<float>(platform::RoundHalfEven(result, decimals));
    return 0;
}

void Kovra::UpdateCTParams() {
    if (!Binding()) return;
    const display::KovraDig& dig = Dig();
    // A value of -1 is sent for a flat object or for unlimited thickness. The stored diameter or
    // thickness is then not sent, but it is kept for when the flag is set again.
    Binding()->SetCurvature(dig.m_curvedObject ? dig.m_diameter : -1.0f,
                            dig.m_finiteThickness ? dig.m_thickness : -1.0f);
}

std::int32_t Kovra::RangeMCS() {
    // Unlike the other control members, this one also needs the display part to exist. It answers
    // 0 when either the part or the control is missing.
    if (!dig_ || !Binding()) return 0;
    return Binding()->GetByName("RangeMCS").ToInt32();
}

// The TOFD members are reached by name, so the control's own error answers for a member it lacks.
// Without a control, the getters answer 0 or false and the setters do nothing.
std::int16_t Kovra::TOFDDirection() { return Binding() ? Binding()->GetByName("TOFDDirection").ToInt16() : 0; }

void Kovra::TOFDDirection(std::int16_t direction) {
    if (Binding()) Binding()->PutByName("TOFDDirection", direction);
}

bool Kovra::TOFDDOn() { return Binding() ? Binding()->GetByName("TOFDOn").ToBool() : false; }

void Kovra::TOFDDOn(bool on) {
    if (Binding()) Binding()->PutByName("TOFDOn", on);
}

std::int32_t Kovra::TOFDLineDC() { return Binding() ? Binding()->GetByName("LineDC").ToInt32() : 0; }

// --- The packed settings. Indexes the table leaves out keep what the caller put there;
// an index the array lacks raises 9 after the ones before it are written.
void Kovra::GetPRParArray(Array& PRArray) {
    // Index 17 is always 0. Indexes 18, 21, 22, 27 to 30, 32 and 34 are never written. Indexes 42
    // and 45 both carry the DAC curve value.
    const display::KovraDig& dig = Dig();
    const instrument::KovraRec& rec = Rec();
    const instrument::KovraPul& pul = Pul();
    auto put = [&](std::int32_t index, float value) { PRArray.Set(index, value); };

    put(0, rec.Gain()->Value());
    put(1, instrument::Module().UnitFactor);
    put(2, rec.PulserMode()->Value());
    put(3, dig.USVelocityParam()->Value());
    put(4, pul.Damping()->Value());
    put(5, pul.PulseWidth()->Value());
    put(6, pul.PRF()->Value());
    put(7, rec.BPF()->Value());
    put(8, dig.Display()->Value());
    put(9, dig.Reject()->Value());
    put(10, dig.DisplayDelay()->Value());
    put(11, dig.RangeParam()->Value());
    put(12, dig.ASwitch()->Value());
    put(13, dig.BSwitch()->Value());
    put(14, pul.Tuning()->Value());
    put(15, rec.HPF()->Value());
    put(16, rec.LPF()->Value());
    put(17, 0);
    put(19, dig.AThreshold()->Value());
    put(20, dig.BThreshold()->Value());
    put(23, dig.AStart()->Value());
    put(24, dig.AWidth()->Value());
    put(25, dig.BStart()->Value());
    put(26, dig.BWidth()->Value());
    put(31, dig.ProbeDelay()->Value());
    put(33, dig.Angle()->Value());
    // A gate's logic fills two flags. Logic 0 gives 0,0; logic 1 gives 1,0; logic 2 or more gives
    // 1,1.
    const std::int16_t logicA = dig.GateLogic(0);
    put(35, Flag(logicA != 0));
    put(36, Flag(logicA >= 2));
    const std::int16_t logicB = dig.GateLogic(1);
    put(38, Flag(logicB != 0));
    put(39, Flag(logicB >= 2));
    // Index 37 is written after 38 and 39. An array that ends at 37 therefore raises at index 38
    // before index 37 gets its value.
    put(37, dig.SetupGate()->Value());
    put(40, dig.DacMode()->Value());
    put(41, dig.DacPoints()->Value());
    put(42, dig.DacCurve()->Value());
    put(43, dig.MeasValue()->Value());
    put(44, dig.MeasMode()->Value());
    put(45, dig.DacCurve()->Value());
    // Index 46, the frozen state, is the highest index, so the caller's array must reach 46 for
    // every entry to be written.
    put(46, Flag(dig.IsFreezed()));
}

}  // namespace engine
