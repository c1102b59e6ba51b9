/*
 * Builds the automation dispatch table of the A-scan control. Each member number is bound to a
 * name, the modes in which it may be read, written or called, and a lambda that converts host
 * Variants to the control's types and calls CVistelCtrl. Helpers in the anonymous namespace do the
 * shared conversions: they copy short arrays into and out of the host's by-reference arrays, turn
 * a lent-memory handle into a byte span sized for the records read or written, and unpack gate
 * arguments. Build fills the table once, and VistelDispatch keeps the result for the life of the
 * program, so every control instance shares one table.
 */
#include "controls/ascan/CVistelCtrlDispatch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/LentMemory.h"

namespace controls::ascan {

namespace {

using platform::Args;
using platform::Array;
using platform::Variant;
using platform::com::Access;
using Ctl = CVistelCtrl;
namespace id = vistel::id;

// "Short array" arguments: the caller's array, passed by reference; its size is the
// most the control reads or writes.
std::vector<std::int16_t> ReadShorts(const Variant& arg) {
    // Copies every element of the host array from its lower bound on, so an array indexed from 1
    // lands at index 0 here. Each element is converted to int16, and an empty array gives an empty
    // vector.
    const Array& array = arg.ToArray();
    std::vector<std::int16_t> values(static_cast<std::size_t>(array.Size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = array.Get(array.LowerBound() + static_cast<std::int32_t>(i)).ToInt16();
    }
    return values;
}

// Sizes a zero-filled output buffer to the caller's array without reading its contents; the
// control fills it and WriteShorts copies it back. Example: a 400-element host array gives 400
// zeros.
std::vector<std::int16_t> Buffer(Variant& arg) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(arg.MutableArray().Size()));
}

// Writes the first count values into the host array, with count clamped to 0..array size. Count -3
// writes nothing, and count 500 into a 400-element array writes 400. It reads values[0..n-1], so
// values must hold at least n entries; each caller builds it with Buffer from the same argument.
void WriteShorts(Variant& arg, const std::vector<std::int16_t>& values, std::int32_t count) {
    Array& array = arg.MutableArray();
    const std::int32_t n = std::min<std::int32_t>(std::max(count, 0), array.Size());
    for (std::int32_t i = 0; i < n; ++i) array.Set(array.LowerBound() + i, values[static_cast<std::size_t>(i)]);
}

// Host records go as a handle of memory the platform layer lent (0: none), never as
// a raw address; a handle that names no block as large as the member reads or writes
// raises InvalidCall.
std::span<const std::byte> CurveRecords(const Variant& count, const Variant& records) {
    // The count comes from the host as int16. A count of 0, a negative count or one above
    // DacCurves::kMaxPoints asks for zero bytes; otherwise the span covers exactly n records, e.g.
    // n = 2 asks for 2 * DACPoint::kBytes.
    const std::int16_t n = count.ToInt16();
    const std::size_t bytes = n > 0 && n <= DacCurves::kMaxPoints ? static_cast<std::size_t>(n) * DACPoint::kBytes : 0;
    return platform::ReadLentOrNone(records.ToAddress(), bytes);
}

// SetGates supplies each gate as four consecutive arguments starting at first. The initializer
// lists them as start, width, threshold and switch: start and width as floats, threshold as int16,
// switch as bool. With first = 1 and 5, gate A reads a[1..4] and gate B reads a[5..8], after the
// leading a[0].
GateProperties GateArgs(const Args& a, std::size_t first) {
    // Switch, threshold, start, width.
    return GateProperties{a[first + 2].ToSingle(), a[first + 3].ToSingle(), a[first + 1].ToInt16(), a[first].ToBool()};
}

// Turns a member-function pointer into a getter lambda, so each property line names its accessor
// once; the lambda returns whatever type the accessor returns.
template <auto Getter>
auto Get() {
    return [](Ctl& c) { return (c.*Getter)(); };
}

// Gate properties share their accessors; only the gate differs.
void AddGate(platform::com::ControlDispatchTable<Ctl>& t, GateIndex g, platform::DispId start, platform::DispId width,
             platform::DispId threshold, platform::DispId visible, const char* prefix) {
    // Each lambda captures the gate index by value, so the four registrations are the same for A
    // and B apart from g and the name prefix; "GateA" + "Start" gives "GateAStart". Getters read a
    // field of Gate(g), and setters go through the control's SetGate* calls, converting threshold
    // to int16 and the visible flag to bool.
    const std::string p = prefix;
    t.Property(start, p + "Start", Access::Always, Access::Always, [g](Ctl& c) { return c.Gate(g).start; },
               [g](Ctl& c, const Variant& v) { c.SetGateStart(g, v.ToSingle()); });
    t.Property(width, p + "Width", Access::Always, Access::Always, [g](Ctl& c) { return c.Gate(g).width; },
               [g](Ctl& c, const Variant& v) { c.SetGateWidth(g, v.ToSingle()); });
    t.Property(threshold, p + "Threshold", Access::Always, Access::Always, [g](Ctl& c) { return c.Gate(g).threshold; },
               [g](Ctl& c, const Variant& v) { c.SetGateThreshold(g, v.ToInt16()); });
    t.Property(visible, p + "Visible", Access::Always, Access::Always, [g](Ctl& c) { return c.Gate(g).visible; },
               [g](Ctl& c, const Variant& v) { c.SetGateVisible(g, v.ToBool()); });
}

// Fills the table by chained registration calls. Each lambda takes the control by reference and
// keeps no state of its own beyond a captured gate index, so one table serves every instance.
platform::com::ControlDispatchTable<Ctl> Build() {
    // Any allows the member in every mode and Run only at run time. Property takes two such
    // values, while ReadOnly and WriteOnly take one.
    constexpr Access Any = Access::Always;
    constexpr Access Run = Access::RunTime;
    platform::com::ControlDispatchTable<Ctl> t;

    // Geometry.
    t.Property(id::USVelocity, "USVelocity", Any, Any, Get<&Ctl::USVelocity>(), [](Ctl& c, const Variant& v) { c.SetUSVelocity(v.ToSingle()); })
        .Property(id::Range, "Range", Any, Any, Get<&Ctl::Range>(), [](Ctl& c, const Variant& v) { c.SetRange(v.ToSingle()); })
        .Property(id::DisplayDelay, "DisplayDelay", Any, Any, Get<&Ctl::DisplayDelay>(), [](Ctl& c, const Variant& v) { c.SetDisplayDelay(v.ToSingle()); })
        .Property(id::ProbeDelay, "ProbeDelay", Any, Any, Get<&Ctl::ProbeDelay>(), [](Ctl& c, const Variant& v) { c.SetProbeDelay(v.ToSingle()); })
        .Property(id::DisplayMode, "DisplayMode", Any, Any, Get<&Ctl::DisplayMode>(), [](Ctl& c, const Variant& v) { c.SetDisplayMode(v.ToInt16()); })
        .Property(id::TTMode, "TTMode", Any, Any, Get<&Ctl::TTMode>(), [](Ctl& c, const Variant& v) { c.SetTTMode(v.ToBool()); });

    AddGate(t, GateIndex::A, id::GateAStart, id::GateAWidth, id::GateAThreshold, id::GateAVisible, "GateA");
    AddGate(t, GateIndex::B, id::GateBStart, id::GateBWidth, id::GateBThreshold, id::GateBVisible, "GateB");

    // DACMode, CurveMode, the two FFT bounds, HighestFFTFreq and Reject are registered with Run
    // for every access value, unlike the members around them.
    t.Property(id::PRF, "PRF", Any, Any, Get<&Ctl::PRF>(), [](Ctl& c, const Variant& v) { c.SetPRF(v.ToInt16()); })
        .Property(id::SmallScreen, "SmallScreen", Any, Any, Get<&Ctl::SmallScreen>(), [](Ctl& c, const Variant& v) { c.SetSmallScreen(v.ToBool()); })
        .Property(id::MeasMode, "MeasMode", Any, Any, Get<&Ctl::MeasMode>(), [](Ctl& c, const Variant& v) { c.SetMeasMode(v.ToInt32()); })
        .Property(id::ProbeAngle, "ProbeAngle", Any, Any, Get<&Ctl::ProbeAngle>(), [](Ctl& c, const Variant& v) { c.SetProbeAngle(v.ToInt16()); })
        .Property(id::DACMode, "DACMode", Run, Run, Get<&Ctl::DACMode>(), [](Ctl& c, const Variant& v) { c.SetDACMode(v.ToInt32()); })
        .Property(id::CurveMode, "CurveMode", Run, Run, Get<&Ctl::CurveMode>(), [](Ctl& c, const Variant& v) { c.SetCurveMode(v.ToInt16()); })
        .Property(id::HighFFT, "HighFFT", Run, Run, Get<&Ctl::HighFFT>(), [](Ctl& c, const Variant& v) { c.SetHighFFT(v.ToSingle()); })
        .Property(id::LowFFT, "LowFFT", Run, Run, Get<&Ctl::LowFFT>(), [](Ctl& c, const Variant& v) { c.SetLowFFT(v.ToSingle()); })
        .ReadOnly(id::HighestFFTFreq, "HighestFFTFreq", Run, Get<&Ctl::HighestFFTFreq>())
        .Property(id::Reject, "Reject", Run, Run, Get<&Ctl::Reject>(), [](Ctl& c, const Variant& v) { c.SetReject(v.ToInt16()); })
        .Property(id::Averaging, "Averaging", Any, Any, Get<&Ctl::Averaging>(), [](Ctl& c, const Variant& v) { c.SetAveraging(v.ToInt32()); })
        .Property(id::GainChange, "GainChange", Any, Any, Get<&Ctl::GainChange>(), [](Ctl& c, const Variant& v) { c.SetGainChange(v.ToSingle()); });

    // Acquisition, measurement, curves and spectrum.
    t.Method(id::StartOperation, "StartOperation", 0, [](Ctl& c, Args&) { c.StartOperation(); })
        .Method(id::StopOperation, "StopOperation", 0, [](Ctl& c, Args&) { c.StopOperation(); })
        .Method(id::GetMeasurement, "GetMeasurement", 3,
                [](Ctl& c, Args& a) {
                    // GetMeasurement's second and third arguments are by reference. Their current
                    // values seed the locals, the control may overwrite them, and Assign writes
                    // both back to the host afterwards even when unchanged.
                    float result = a[1].ToSingle();
                    std::int32_t errorFlag = a[2].ToInt32();
                    c.GetMeasurement(a[0].ToInt16(), result, errorFlag);
                    a[1].Assign(result);
                    a[2].Assign(errorFlag);
                })
        .Method(id::GetLogic, "GetLogic", 2, [](Ctl& c, Args& a) { return c.GetLogic(a[0].ToInt16(), a[1].ToInt16()); })
        .Method(id::AddDACPoint, "AddDACPoint", 2, [](Ctl& c, Args& a) {
                    // The host's list must be a writable lent block of kMaxPoints records,
                    // whatever the current point count. The member's Boolean result goes back as
                    // the return value.
                    const float gain = a[0].ToSingle();
                    return c.AddDACPoint(gain, platform::WriteLentOrNone(a[1].ToAddress(), DacCurves::kMaxPoints * DACPoint::kBytes));
                })
        .Method(id::DelDACPoint, "DelDACPoint", 0, [](Ctl& c, Args&) { c.DelDACPoint(); })
        .Method(id::SetCurveMileStones, "SetCurveMileStones", 3,
                [](Ctl& c, Args& a) { c.SetCurveMileStones(a[0].ToInt16(), a[1].ToInt16(), CurveRecords(a[1], a[2])); })
        .Method(id::ClearFFTMarks, "ClearFFTMarks", 0, [](Ctl& c, Args&) {
            if (!c.ClearFFTMarks()) return;
        })
        .Method(id::StartVisualFFT, "StartVisualFFT", 2, [](Ctl& c, Args& a) { c.StartVisualFFT(a[0].ToInt16(), a[1].ToInt32()); })
        .Method(id::Freeze, "Freeze", 0, [](Ctl& c, Args&) { c.Freeze(); })
        .Method(id::Unfreeze, "Unfreeze", 0, [](Ctl& c, Args&) { c.Unfreeze(); })
        .Method(id::IsFFTPossible, "IsFFTPossible", 0, [](Ctl& c, Args&) { return c.IsFFTPossible(); })
        .Method(id::GetAScanPoints, "GetAScanPoints", 1,
                [](Ctl& c, Args& a) {
                    // Only the first n points reach the host, as returned by the control and
                    // clamped to the array size; the rest of the host array keeps its previous
                    // values.
                    std::vector<std::int16_t> points = Buffer(a[0]);
                    const std::int16_t n = c.GetAScanPoints(points);
                    WriteShorts(a[0], points, n);
                    return n;
                })
        .Method(id::GetFFT, "GetFFT", 2,
                [](Ctl& c, Args& a) {
                    std::vector<std::int16_t> fft = Buffer(a[0]);
                    std::vector<std::int16_t> signal = Buffer(a[1]);
                    // Unlike GetAScanPoints, both buffers are written back in full whatever n is,
                    // so each host array is entirely overwritten; n only becomes the return value.
                    const std::int16_t n = c.GetFFT(fft, signal);
                    WriteShorts(a[0], fft, static_cast<std::int32_t>(fft.size()));
                    WriteShorts(a[1], signal, static_cast<std::int32_t>(signal.size()));
                    return n;
                })
        .Method(id::GetFFTMark, "GetFFTMark", 4,
                [](Ctl& c, Args& a) {
                    // freq, x and y are seeded from the host's references and written back after
                    // GetFFTMark; a[0] selects the mark.
                    float freq = a[1].ToSingle();
                    std::int16_t x = a[2].ToInt16(), y = a[3].ToInt16();
                    c.GetFFTMark(a[0].ToInt16(), freq, x, y);
                    a[1].Assign(freq);
                    a[2].Assign(x);
                    a[3].Assign(y);
                })
        .Method(id::FindFFTPoints, "FindFFTPoints", 3,
                [](Ctl& c, Args& a) {
                    float r1 = a[1].ToSingle(), r2 = a[2].ToSingle();
                    // The two by-reference bounds are copied back whether or not points were
                    // found.
                    const bool found = c.FindFFTPoints(a[0].ToInt16(), r1, r2);
                    a[1].Assign(r1);
                    a[2].Assign(r2);
                    return found;
                })
        .Method(id::FindFFTMax, "FindFFTMax", 2, [](Ctl& c, Args& a) { return c.FindFFTMax(a[0].ToSingle(), a[1].ToSingle()); })
        .Method(id::SetAScanPoints, "SetAScanPoints", 2,
                [](Ctl& c, Args& a) {
                    // The host array is copied whole, and a[1] is passed alongside it as an int16.
                    const std::vector<std::int16_t> points = ReadShorts(a[0]);
                    c.SetAScanPoints(points, a[1].ToInt16());
                })
        .Method(id::SetFFTValues, "SetFFTValues", 3,
                [](Ctl& c, Args& a) { c.SetFFTValues(ReadShorts(a[0]), ReadShorts(a[1]), a[2].ToInt16()); })
        .Method(id::SetFFTMarks, "SetFFTMarks", 1, [](Ctl& c, Args& a) { c.SetFFTMarks(platform::ReadLentOrNone(a[0].ToAddress(), 3 * Ctl::kFFTMarkBytes)); })
        .Method(id::GetAveragedAScan, "GetAveragedAScan", 1,
                [](Ctl& c, Args& a) {
                    // Same copy-back rule as GetAScanPoints: only n entries reach the host.
                    std::vector<std::int16_t> points = Buffer(a[0]);
                    const std::int16_t n = c.GetAveragedAScan(points);
                    WriteShorts(a[0], points, n);
                    return n;
                })
        .Method(id::ShowFFTSignal, "ShowFFTSignal", 1, [](Ctl& c, Args& a) { c.ShowFFTSignal(a[0].ToBool()); })
        .Method(id::GetDACArray, "GetDACArray", 1,
                [](Ctl& c, Args& a) {
                    // The curve buffer matches the host array's size and is copied back in full;
                    // nothing is returned to the host.
                    std::vector<std::int16_t> curve = Buffer(a[0]);
                    c.GetDACArray(curve);
                    WriteShorts(a[0], curve, static_cast<std::int32_t>(curve.size()));
                })
        .IndexedProperty(
            id::CurveVisible, "CurveVisible", 1, Run, Run, [](Ctl& c, Args& a) { return c.CurveVisible(a[0].ToInt16()); },
            [](Ctl& c, Args& a) { c.SetCurveVisible(a[0].ToInt16(), a[1].ToBool()); });

    // View, snapshots, curvature and zoom texts.
    t.Property(id::OfficeMode, "OfficeMode", Any, Access::DesignTime, Get<&Ctl::OfficeMode>(),
               [](Ctl& c, const Variant& v) { c.SetOfficeMode(v.ToBool()); })
        .Method(id::MakeSnapshot, "MakeSnapshot", 0, [](Ctl& c, Args&) { c.MakeSnapshot(); })
        .ReadOnly(id::Snapshot, "Snapshot", Any, Get<&Ctl::Snapshot>())
        .ReadOnly(id::FFTSnapshot, "FFTSnapshot", Any, Get<&Ctl::FFTSnapshot>())
        .Method(id::SetCurvature, "SetCurvature", 2, [](Ctl& c, Args& a) { c.SetCurvature(a[0].ToSingle(), a[1].ToSingle()); })
        // Named "Radius" in the control's own table; hosts know it as Diameter.
        .ReadOnly(id::Diameter, "Diameter", Run, Get<&Ctl::Diameter>())
        .Alias("Radius", id::Diameter)
        .ReadOnly(id::Thickness, "Thickness", Run, Get<&Ctl::Thickness>())
        .Property(id::GainString, "GainString", Any, Any, [](Ctl& c) { return c.GainString(); },
                  [](Ctl& c, const Variant& v) { c.SetGainString(v.ToText()); })
        .Property(id::GainValue, "GainValue", Run, Run, Get<&Ctl::GainValue>(), [](Ctl& c, const Variant& v) { c.SetGainValue(v.ToSingle()); })
        .Property(id::OffString, "OffString", Run, Run, [](Ctl& c) { return c.OffString(); },
                  [](Ctl& c, const Variant& v) { c.SetOffString(v.ToText()); })
        .Property(id::MeasString, "MeasString", Run, Run, [](Ctl& c) { return c.MeasString(); },
                  [](Ctl& c, const Variant& v) { c.SetMeasString(v.ToText()); })
        .WriteOnly(id::ZoomMeasure, "ZoomMeasure", Run, [](Ctl& c, const Variant& v) { c.SetZoomMeasure(v.ToInt16()); })
        .WriteOnly(id::ZoomValue, "ZoomValue", Run, [](Ctl& c, const Variant& v) { c.SetZoomValue(v.ToText()); })
        .Method(id::SetGates, "SetGates", 9,
                [](Ctl& c, Args& a) { c.SetGates(a[0].ToInt16(), GateArgs(a, 1), GateArgs(a, 5)); })
        .Method(id::FindAll, "FindAll", 4,
                [](Ctl& c, Args& a) {
                    // a[3] is an in/out float array. Its current contents seed results, the
                    // control may change them, and every entry is written back, not only the first
                    // n.
                    Array& out = a[3].MutableArray();
                    std::vector<float> results(static_cast<std::size_t>(out.Size()));
                    for (std::size_t i = 0; i < results.size(); ++i) {
                        results[i] = out.Get(out.LowerBound() + static_cast<std::int32_t>(i)).ToSingle();
                    }
                    const std::int16_t n = c.FindAll(a[0].ToInt16(), a[1].ToBool(), a[2].ToInt16(), results);
                    for (std::size_t i = 0; i < results.size(); ++i) {
                        out.Set(out.LowerBound() + static_cast<std::int32_t>(i), results[i]);
                    }
                    return n;
                })
        .Property(id::ColorScheme, "ColorScheme", Any, Any, Get<&Ctl::ColorScheme>(), [](Ctl& c, const Variant& v) { c.SetColorScheme(v.ToInt16()); })
        .Method(id::MeasOff, "MeasOff", 0, [](Ctl& c, Args&) { c.MeasOff(); })
        .Method(id::CalibrateZero, "CalibrateZero", 0, [](Ctl& c, Args&) {
            // The correction is in effect; the host hears that it will not survive a restart.
            if (!c.CalibrateZero()) throw platform::AutomationError(platform::err::PathFileAccess);
        });

    // 69 is not assigned.
    t.Property(id::FreezePeak, "FreezePeak", Run, Run, Get<&Ctl::FreezePeak>(), [](Ctl& c, const Variant& v) { c.SetFreezePeak(v.ToBool()); })
        .Property(id::MeasUnit, "MeasUnit", Any, Any, [](Ctl& c) { return c.MeasUnit(); },
                  [](Ctl& c, const Variant& v) { c.SetMeasUnit(v.ToText()); })
        .Property(id::TOFDMode, "TOFDMode", Run, Run, Get<&Ctl::TOFDMode>(), [](Ctl& c, const Variant& v) { c.SetTOFDMode(v.ToBool()); })
        .Property(id::DBMM, "DBMM", Run, Run, Get<&Ctl::DBMM>(), [](Ctl& c, const Variant& v) { c.SetDBMM(v.ToSingle()); })
        .Method(id::AllowSmallZoom, "AllowSmallZoom", 0, [](Ctl& c, Args&) { c.AllowSmallZoom(); })
        .Method(id::NoZoomGain, "NoZoomGain", 0, [](Ctl& c, Args&) { c.NoZoomGain(); })
        .Method(id::DisableSmallZoom, "DisableSmallZoom", 0, [](Ctl& c, Args&) { c.DisableSmallZoom(); })
        .Method(id::ClearCurvePoints, "ClearCurvePoints", 0, [](Ctl& c, Args&) { c.ClearCurvePoints(); });
    return t;
}

}  // namespace

// Build runs once, on the first call. C++ initializes a function-local static exactly once even
// when threads call together, and later calls return the same table for the rest of the program.
const platform::com::ControlDispatchTable<CVistelCtrl>& VistelDispatch() {
    static const platform::com::ControlDispatchTable<CVistelCtrl> table = Build();
    return table;
}

}  // namespace controls::ascan
