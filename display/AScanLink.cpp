/*
 * Drives a channel's A-scan control from its KovraDig settings through the digitiser's current
 * AScanBinding. Invoke is the single gate: with no control or binding it throws ObjectNotSet, so
 * the Put helpers throw too, while the Push helpers first check control_ and skip silently. Attach
 * decides from the binding's protocol whether to push every setting through Refresh or only the
 * TOFD mode before starting acquisition. The trace and FFT calls copy between Int16 arrays and
 * vectors; the curve and mark setters lend raw records for the length of one call.
 */
#include "display/AScanLink.h"

#include <algorithm>

#include "display/DACPoint.h"
#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"

namespace display {

namespace {

using platform::Args;
using platform::Array;
using platform::InvokeKind;
using platform::Variant;
using platform::VarType;

// Curve index passed for the evaluation curve.
constexpr std::int16_t kEvaluationCurve = 0;
// Mark count, equal to the length of the mark arrays below.
constexpr int kFFTMarks = 3;

Array ToArray(const std::vector<std::int16_t>& values) {
    Array array(VarType::Int16, static_cast<std::int32_t>(values.size()));
    // One element per vector entry, set at indices from 0.
    for (std::size_t i = 0; i < values.size(); ++i) array.Set(static_cast<std::int32_t>(i), values[i]);
    return array;
}

std::vector<std::int16_t> ToVector(const Array& array, std::int32_t count) {
    // count is clamped to the array: a count of 600 on a 512-element array yields 512 values, and
    // a zero or negative count yields none.
    std::vector<std::int16_t> values(static_cast<std::size_t>(std::clamp(count, 0, array.Size())));
    // Elements are read from the array's lower bound, whatever it is.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = array.Get(array.LowerBound() + static_cast<std::int32_t>(i)).ToInt16();
    return values;
}

}  // namespace

Variant AScanLink::Invoke(Member member, InvokeKind kind, Args extra) {
    AScanBinding* binding = dig_.Binding();
    // A missing control or binding fails the same way whichever member is called.
    if (!control_ || !binding) throw platform::AutomationError(platform::err::ObjectNotSet);
    return binding->Invoke(member, kind, std::move(extra));
}

// A property put with the value as its one argument.
void AScanLink::Put(Member member, Variant value) { Invoke(member, InvokeKind::PropertyPut, {std::move(value)}); }

void AScanLink::PutSingle(Member member, float value) { Put(member, value); }

void AScanLink::PutInteger(Member member, float value) {
    // The run time's conversion: halves to even, overflow beyond 16 bits.
    Put(member, Variant(value).ToInt16());
}

void AScanLink::PutBoolean(Member member, bool value) { Put(member, value); }

void AScanLink::PushSingle(Member member, float value) {
    // Does nothing without a control, where PutSingle would throw.
    if (control_) PutSingle(member, value);
}

void AScanLink::PushInteger(Member member, float value) {
    if (control_) PutInteger(member, value);
}

void AScanLink::PushBoolean(Member member, bool value) {
    if (control_) PutBoolean(member, value);
}

std::int16_t AScanLink::DisplayMode() { return Invoke(Member::DisplayMode, InvokeKind::PropertyGet, {}).ToInt16(); }

bool AScanLink::IsFFTPossible() { return Invoke(Member::IsFFTPossible, InvokeKind::Method, {}).ToBool(); }

void AScanLink::SetCurvature(float diameter, float thickness) {
    Invoke(Member::SetCurvature, InvokeKind::Method, {diameter, thickness});
}

// The control reads `count` records from the first; they are lent for the call.
void AScanLink::SetCurveMileStones(std::int16_t curveIndex, std::int16_t count, const DACPoint* first) {
    // The lent records are limited to 0 to kCurvePoints while the control still receives count as
    // given; a negative count lends none.
    const std::size_t records = std::clamp<std::int16_t>(count, 0, kCurvePoints);
    const platform::LentMemory lent(std::as_bytes(std::span(first, records)));
    Invoke(Member::SetCurveMileStones, InvokeKind::Method, {curveIndex, count, lent.Argument()});
}

// Needs a control: PushTimebase skips without one, but the first PutSingle after it throws.
void AScanLink::Refresh() {
    const KovraDig& d = dig_;
    PushTimebase();
    PutSingle(Member::HighFFT, d.At(DigSetting::HighFFT).Value());
    PutSingle(Member::LowFFT, d.At(DigSetting::LowFFT).Value());
    PutInteger(Member::DisplayMode, d.At(DigSetting::Display).Value());
    // Only protocols asking for it get the DAC mode and evaluation curve; while dgsMode_ is set
    // the DGS points are sent in place of the DAC points.
    if (Protocol().curveInRefresh) {
        PutInteger(Member::DACMode, d.At(DigSetting::DacMode).Value());
        // The point count is stored as a float and converted halves to even: 3.5 gives 4 and 2.5
        // gives 2.
        const auto count = Variant(d.At(DigSetting::DacPoints).Value()).ToInt16();
        SetCurveMileStones(kEvaluationCurve, count,
                           d.dgsMode_ ? d.dgsCurvePoints_.data() : d.dacCurvePoints_.data());
    }
    PutBoolean(Member::GateAVisible, d.At(DigSetting::ASwitch).Value() != 0);
    PutInteger(Member::GateAThreshold, d.At(DigSetting::AThreshold).Value());
    PutBoolean(Member::GateBVisible, d.At(DigSetting::BSwitch).Value() != 0);
    PutInteger(Member::GateBThreshold, d.At(DigSetting::BThreshold).Value());
    PushGates();
    PutSingle(Member::ProbeDelay, d.At(DigSetting::ProbeDelay).Value());
    PutInteger(Member::ProbeAngle, d.At(DigSetting::Angle).Value());
    PushCurvature();
}

AScanProtocol AScanLink::Protocol() const {
    const AScanBinding* binding = dig_.Binding();
    // Only the binding is checked here, not control_.
    if (!binding) throw platform::AutomationError(platform::err::ObjectNotSet);
    return binding->Protocol();
}

void AScanLink::Attach() {
    // With a full push the TOFD mode goes after every other setting; otherwise it goes right
    // before acquisition starts and nothing else is pushed.
    if (Protocol().pushAllOnAttach) {
        Refresh();
        PutBoolean(Member::TOFDMode, dig_.tofdMode_);
    } else {
        PutBoolean(Member::TOFDMode, dig_.tofdMode_);
        Invoke(Member::StartOperation, InvokeKind::Method, {});
    }
}

void AScanLink::PushTimebase() {
    if (!control_) return;
    PutSingle(Member::USVelocity, dig_.At(DigSetting::USVelocity).Value());
    PutSingle(Member::Range, dig_.At(DigSetting::Range).Value());
    PutSingle(Member::DisplayDelay, dig_.At(DigSetting::DisplayDelay).Value());
}

void AScanLink::PushGates() {
    if (!control_) return;
    PutSingle(Member::GateAStart, dig_.At(DigSetting::AStart).Value());
    PutSingle(Member::GateAWidth, dig_.At(DigSetting::AWidth).Value());
    PutSingle(Member::GateBStart, dig_.At(DigSetting::BStart).Value());
    PutSingle(Member::GateBWidth, dig_.At(DigSetting::BWidth).Value());
}

void AScanLink::PushCurvature() {
    // -1 replaces the diameter when m_curvedObject is off and the thickness when m_finiteThickness
    // is off; without a control this throws.
    SetCurvature(dig_.m_curvedObject ? dig_.m_diameter : -1.0f, dig_.m_finiteThickness ? dig_.m_thickness : -1.0f);
}

void AScanLink::Freeze() {
    if (control_) Invoke(Member::Freeze, InvokeKind::Method, {});
    // The local flags change even without a control; freezing and unfreezing both end peak hold.
    dig_.frozen_ = true;
    dig_.peakHold_ = false;
}

void AScanLink::Unfreeze() {
    if (control_) Invoke(Member::UnFreeze, InvokeKind::Method, {});
    dig_.frozen_ = false;
    dig_.peakHold_ = false;
}

void AScanLink::FreezePeak() {
    // The flags are set before the call, so they stand even if the put throws.
    dig_.frozen_ = false;
    dig_.peakHold_ = true;
    if (control_) PutBoolean(Member::FreezePeak, true);
}

// Sends the gain relative to the module's FrozenGain: a new gain of 46 with FrozenGain 40 puts 6.
void AScanLink::GainChange(float newGain) { PutSingle(Member::GainChange, newGain - instrument::Module().FrozenGain); }

std::int16_t AScanLink::GetAScanTrace(std::vector<std::int16_t>& trace) {
    // The control copies no more than the array holds, so a TOFD trace needs its room.
    Array points(VarType::Int16, dig_.tofdMode_ ? kTOFDTracePoints : kTracePoints);
    const std::int16_t count = Invoke(Member::GetAScanPoints, InvokeKind::Method, {Variant::Ref(points)}).ToInt16();
    // A zero or negative count gives kTracePoints zeros and returns 0, in TOFD mode as well.
    if (count <= 0) {
        trace.assign(kTracePoints, 0);
        return 0;
    }
    trace = ToVector(points, count);
    // Returns the number kept, which can be fewer than count when the control reports more than
    // the array holds.
    return static_cast<std::int16_t>(trace.size());
}

std::int16_t AScanLink::GetFFTAnalyzer(std::vector<std::int16_t>& spectrum, std::vector<std::int16_t>& signal) {
    // The incoming size of spectrum decides how many spectrum values are asked for.
    Array fft(VarType::Int16, static_cast<std::int32_t>(spectrum.size()));
    Array points(VarType::Int16, kSignalPoints);
    const std::int16_t count =
        Invoke(Member::GetFFT, InvokeKind::Method, {Variant::Ref(fft), Variant::Ref(points)}).ToInt16();
    if (count <= 0) {
        // On failure the spectrum is left as it came.
        signal.assign(kSignalPoints, 0);
        return 0;
    }
    // The spectrum is taken whole, the signal only up to count.
    spectrum = ToVector(fft, fft.Size());
    signal = ToVector(points, count);
    return static_cast<std::int16_t>(signal.size());
}

void AScanLink::GetFFTMarks(std::array<FFTMark, 3>& marks) {
    for (int m = 0; m < kFFTMarks; ++m) {
        FFTMark& mark = marks[static_cast<std::size_t>(m)];
        // Each call passes the mark index and takes the frequency and position back by reference.
        Invoke(Member::GetFFTMark, InvokeKind::Method,
               {static_cast<std::int16_t>(m), Variant::Ref(mark.freq), Variant::Ref(mark.x), Variant::Ref(mark.y)});
    }
}

void AScanLink::CurveVisible(std::int16_t curveIndex, bool visible) {
    // A property put carrying the curve index along with the flag.
    Invoke(Member::CurveVisible, InvokeKind::PropertyPut, {curveIndex, visible});
}

void AScanLink::ShowFFTSignal(bool show) { Invoke(Member::ShowFFTSignal, InvokeKind::Method, {show}); }

void AScanLink::ClearCurvePoints() { Invoke(Member::ClearCurvePoints, InvokeKind::Method, {}); }

void AScanLink::SetAScanPoints(const std::vector<std::int16_t>& trace) {
    // The count passed along is the vector's size.
    Array points = ToArray(trace);
    Invoke(Member::SetAScanPoints, InvokeKind::Method,
           {Variant::Ref(points), static_cast<std::int16_t>(trace.size())});
}

void AScanLink::SetFFTValues(const std::vector<std::int16_t>& spectrum, const std::vector<std::int16_t>& trace) {
    Array fft = ToArray(spectrum);
    Array points = ToArray(trace);
    Invoke(Member::SetFFTValues, InvokeKind::Method,
           {Variant::Ref(fft), Variant::Ref(points), static_cast<std::int16_t>(trace.size())});
}

// The three records are lent for the call, as the control reads them.
void AScanLink::SetFFTMarks(std::array<FFTMark, 3>& marks) {
    // The control reads the three marks as packed 8-byte records.
    static_assert(sizeof(FFTMark) == 8);
    const platform::LentMemory lent(std::as_bytes(std::span(marks)));
    Invoke(Member::SetFFTMarks, InvokeKind::Method, {lent.Argument()});
}

}  // namespace display
