// The dispatch interface of the multichannel A-scan control: numbers, names, the
// channel index rules and the conversions; the control and its channels do the work.
#include <algorithm>
#include <vector>

#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/ControlDispatchTable.h"

namespace controls::multiascan {
namespace {

using platform::Args;
using platform::Array;
using platform::Variant;
using platform::com::Access;
using Ctl = CPolyvaCtrl;
namespace ascan = controls::ascan;
namespace id = polyva::id;
// Short aliases for the access levels passed for get and put. Run is used only by TOFDMode,
// FreezePeak and GainChange, and HighestFFTFreq alone passes Access::Never for its put.
constexpr Access Any = Access::Always;
constexpr Access Run = Access::RunTime;

// Indexed properties and per-channel methods carry the channel index in argument 0, read as a
// 16-bit integer and widened to int. ShowFFTSignal and StartVisualFFT read argument 0 themselves,
// as a flag and as a mode.
int IndexOf(const Args& a) { return a[0].ToInt16(); }

// The five time-window members raise an error for a channel that is not there.
CChannel& Checked(Ctl& c, const Args& a) {
    const int i = IndexOf(a);
    // The error carries only the low 16 bits of kInvalidChannelIndex. The throw leaves get and put
    // before any channel is touched.
    if (!c.IsValidChannel(i)) throw platform::AutomationError(polyva::kInvalidChannelIndex & 0xFFFF, "Invalid Channel Index");
    // Channel(i) is reached only after IsValidChannel has accepted i.
    return c.Channel(i);
}

// The others ignore it: a get answers `fallback`, a put or method does nothing.
template <class F, class R>
auto Lenient(Ctl& c, const Args& a, R fallback, F f) -> R {
    const int i = IndexOf(a);
    // An invalid index returns fallback without calling f, so f never sees a missing channel. The
    // type of fallback fixes R, for example std::int16_t{0} for PRF, false for TOFDMode and 1 for
    // Averaging.
    if (!c.IsValidChannel(i)) return fallback;
    return f(c.Channel(i));
}
template <class F>
void Lenient(Ctl& c, const Args& a, F f) {
    const int i = IndexOf(a);
    // The put and method form runs f only for a valid channel; a missing one is dropped without
    // any report to the host.
    if (c.IsValidChannel(i)) f(c.Channel(i));
}

// Host records go as a handle of memory the platform layer lent (0: none), never as
// a raw address; checked before the channel index, so that a bad one always raises.
std::span<const std::byte> CurveRecords(const Variant& count, const Variant& records) {
    const std::int16_t n = count.ToInt16();
    // Bytes are asked for only when 1 <= n <= kMaxPoints; a zero, negative or too large count asks
    // for 0 bytes. Example: the test's count of 40 asks for 40 * kBytes.
    const std::size_t bytes = n > 0 && n <= ascan::DacCurves::kMaxPoints ? static_cast<std::size_t>(n) * ascan::DACPoint::kBytes : 0;
    // The test below expects an unlent handle, or a block lent for 39 records when 40 are claimed,
    // to raise InvalidCall.
    return platform::ReadLentOrNone(records.ToAddress(), bytes);
}

// Copies a host array of shorts into a vector, honouring the array's lower bound. Element i comes
// from LowerBound() + i, so a 1-based array of 3 reads indices 1, 2 and 3. An empty array gives an
// empty vector.
std::vector<std::int16_t> ReadShorts(const Variant& arg) {
    const Array& array = arg.ToArray();
    std::vector<std::int16_t> values(static_cast<std::size_t>(array.Size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = array.Get(array.LowerBound() + static_cast<std::int32_t>(i)).ToInt16();
    return values;
}

// Registers each member once, with its id, name, a count and the access for get and put. For
// indexed properties the count is the number of index arguments, for example 2 for CurveVisible,
// whose value then sits in a[2]. For methods it is the number of arguments.
platform::com::ControlDispatchTable<Ctl> Build() {
    platform::com::ControlDispatchTable<Ctl> t;

    // Views.
    t.Property(id::ChannelsCount, "ChannelsCount", Any, Any, [](Ctl& c) { return static_cast<std::int16_t>(c.ChannelsCount()); },
               [](Ctl& c, const Variant& v) { c.SetChannelsCount(v.ToInt16()); })
        .ReadOnly(id::MultiRows, "MultiRows", Any, [](Ctl& c) { return static_cast<std::int16_t>(c.Layout().rows); })
        .ReadOnly(id::MultiColumns, "MultiColumns", Any, [](Ctl& c) { return static_cast<std::int16_t>(c.Layout().columns); })
        .Property(id::MultiMode, "MultiMode", Any, Any, [](Ctl& c) { return c.Layout().multiMode; },
                  [](Ctl& c, const Variant& v) { c.SetMultiMode(v.ToBool()); })
        .Property(id::SingleChannel, "SingleChannel", Any, Any,
                  [](Ctl& c) { return static_cast<std::int16_t>(c.Layout().singleChannel); },
                  [](Ctl& c, const Variant& v) { c.SetSingleChannel(v.ToInt16()); })
        .Property(id::SmallSingle, "SmallSingle", Any, Any, [](Ctl& c) { return c.Layout().smallSingle; },
                  [](Ctl& c, const Variant& v) { c.SetSmallSingle(v.ToBool()); })
        .ReadOnly(id::MultiViewRows, "MultiViewRows", Any, [](Ctl& c) { return static_cast<std::int16_t>(c.Layout().viewRows); })
        .ReadOnly(id::MultiViewColumns, "MultiViewColumns", Any,
                  [](Ctl& c) { return static_cast<std::int16_t>(c.Layout().viewColumns); })
        .ReadOnly(id::ActiveChannel, "ActiveChannel", Any, [](Ctl&) { return std::int16_t{0}; })
        .Property(id::MeasUnit, "MeasUnit", Any, Any, [](Ctl&) { return Ctl::MeasUnit(); },
                  [](Ctl& c, const Variant& v) { c.SetMeasUnit(v.ToText()); })
        .WriteOnly(id::ZoomMeasure, "ZoomMeasure", Any, [](Ctl& c, const Variant& v) { c.SetZoomMeasure(v.ToInt16()); })
        .Property(id::GainValue, "GainValue", Any, Any, [](Ctl& c) { return c.GainValue(); },
                  [](Ctl& c, const Variant& v) { c.SetGainValue(v.ToSingle()); })
        .WriteOnly(id::ZoomValue, "ZoomValue", Any, [](Ctl& c, const Variant& v) { c.SetZoomValue(v.ToText()); })
        .Property(id::LargeMulti, "LargeMulti", Any, Any, [](Ctl& c) { return c.Layout().largeMulti; },
                  [](Ctl& c, const Variant& v) { c.SetLargeMulti(v.ToBool()); })
        .Method(id::SetMultiLayout, "SetMultiLayout", 4,
                [](Ctl& c, Args& a) { c.SetMultiLayout(a[0].ToInt16(), a[1].ToInt16(), a[2].ToInt16(), a[3].ToInt16()); })
        .Method(id::StartOperation, "StartOperation", 0, [](Ctl& c, Args&) { c.StartOperation(); })
        .Method(id::StopOperation, "StopOperation", 0, [](Ctl& c, Args&) { c.StopOperation(); })
        .Method(id::CalibrateZero, "CalibrateZero", 0, [](Ctl& c, Args&) { c.CalibrateZero(); });

    // Board and time window.
    t.IndexedProperty(
         id::ChannelOffset, "ChannelOffset", 1, Any, Any, [](Ctl& c, Args& a) { return c.ChannelOffset(IndexOf(a)); },
         [](Ctl& c, Args& a) { c.SetChannelOffset(IndexOf(a), a[1].ToInt16()); })
        .IndexedProperty(
            id::MasterChannel, "MasterChannel", 1, Any, Any, [](Ctl& c, Args& a) { return c.MasterChannel(IndexOf(a)); },
            [](Ctl& c, Args& a) { c.SetMasterChannel(IndexOf(a), a[1].ToBool()); })
        .IndexedProperty(
            id::Range, "Range", 1, Any, Any, [](Ctl& c, Args& a) { return Checked(c, a).Range(); },
            [](Ctl& c, Args& a) { Checked(c, a).SetRange(a[1].ToSingle()); })
        .IndexedProperty(
            id::ProbeDelay, "ProbeDelay", 1, Any, Any, [](Ctl& c, Args& a) { return Checked(c, a).ProbeDelay(); },
            [](Ctl& c, Args& a) { Checked(c, a).SetProbeDelay(a[1].ToSingle()); })
        .IndexedProperty(
            id::USVelocity, "USVelocity", 1, Any, Any, [](Ctl& c, Args& a) { return Checked(c, a).USVelocity(); },
            [](Ctl& c, Args& a) { Checked(c, a).SetUSVelocity(a[1].ToSingle()); })
        .IndexedProperty(
            id::DisplayDelay, "DisplayDelay", 1, Any, Any, [](Ctl& c, Args& a) { return Checked(c, a).DisplayDelay(); },
            [](Ctl& c, Args& a) { Checked(c, a).SetDisplayDelay(a[1].ToSingle()); })
        .IndexedProperty(
            id::DisplayMode, "DisplayMode", 1, Any, Any, [](Ctl& c, Args& a) { return Checked(c, a).DisplayMode(); },
            [](Ctl& c, Args& a) {
                (void)Checked(c, a);
                // Checked is called only for its throw. The value goes through the control's
                // SetDisplayMode with the raw index, while the get reads it from the channel.
                c.SetDisplayMode(IndexOf(a), a[1].ToInt16());
            })
        .IndexedProperty(
            id::PRF, "PRF", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{0}, [](CChannel& ch) { return static_cast<std::int16_t>(ch.PRF()); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetPRF(a[1].ToInt16()); }); })
        .IndexedProperty(
            id::HighestFFTFreq, "HighestFFTFreq", 1, Any, Access::Never,
            [](Ctl& c, Args& a) { return Lenient(c, a, 0.0f, [](CChannel& ch) { return ch.HighestFFTFreq(); }); },
            [](Ctl&, Args&) {});

    // Signal path.
    t.IndexedProperty(
         id::TOFDMode, "TOFDMode", 1, Run, Run,
         [](Ctl& c, Args& a) { return Lenient(c, a, false, [](CChannel& ch) { return ch.TOFDMode(); }); },
         [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetTOFDMode(a[1].ToBool()); }); })
        .IndexedProperty(
            id::Reject, "Reject", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{0}, [](CChannel& ch) { return ch.Reject(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { (void)ch.SetReject(a[1].ToInt16()); }); })
        .IndexedProperty(
            id::Averaging, "Averaging", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{1}, [](CChannel& ch) { return ch.Averaging(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { (void)ch.SetAveraging(a[1].ToInt16()); }); })
        .IndexedProperty(
            id::FreezePeak, "FreezePeak", 1, Run, Run,
            [](Ctl& c, Args& a) { return Lenient(c, a, false, [](CChannel& ch) { return ch.FreezePeak(); }); },
            [](Ctl& c, Args& a) { c.SetFreezePeak(IndexOf(a), a[1].ToBool()); })
        .IndexedProperty(
            id::GainChange, "GainChange", 1, Run, Run,
            [](Ctl& c, Args& a) { return Lenient(c, a, 0.0f, [](CChannel& ch) { return ch.GainChange(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetGainChange(a[1].ToSingle()); }); })
        .Method(id::Freeze, "Freeze", 1, [](Ctl& c, Args& a) { c.Freeze(IndexOf(a)); })
        .Method(id::UnFreeze, "UnFreeze", 1, [](Ctl& c, Args& a) { c.Unfreeze(IndexOf(a)); })
        .Method(id::GetAScanPoints, "GetAScanPoints", 2,
                [](Ctl& c, Args& a) {
                    // A missing channel answers 0 and leaves the host array as it was.
                    return Lenient(c, a, std::int16_t{0}, [&](CChannel& ch) {
                        Array& out = a[1].MutableArray();
                        // The scratch buffer takes the size of the host's array.
                        std::vector<std::int16_t> points(static_cast<std::size_t>(out.Size()));
                        const std::int16_t n = ch.GetAScanPoints(points);
                        // Only the first n points the channel reports are copied back, from the
                        // array's lower bound: n = 3 into a 0-based array sets elements 0, 1 and
                        // 2. The return value is n.
                        for (std::int32_t i = 0; i < n; ++i) out.Set(out.LowerBound() + i, points[static_cast<std::size_t>(i)]);
                        return n;
                    });
                })
        .Method(id::SetAScanPoints, "SetAScanPoints", 3, [](Ctl& c, Args& a) {
            // The host array is converted inside the lambda, so a[1] is read only for a valid
            // channel.
            Lenient(c, a, [&](CChannel& ch) { ch.SetAScanPoints(ReadShorts(a[1]), a[2].ToInt16()); });
        });

    // Gates and measurement.
    struct GateMember {
        platform::DispId id;
        const char* name;
        // 0 is gate A and 1 is gate B, as the list below pairs them.
        int gate;
        int field;  // 0 visible, 1 threshold, 2 start, 3 width
    };
    // One loop registers all eight gate members: the four fields of gate A and of gate B.
    for (const GateMember m : {GateMember{id::GateAVisible, "GateAVisible", 0, 0}, GateMember{id::GateBVisible, "GateBVisible", 1, 0},
                               GateMember{id::GateAThreshold, "GateAThreshold", 0, 1},
                               GateMember{id::GateBThreshold, "GateBThreshold", 1, 1},
                               GateMember{id::GateAStart, "GateAStart", 0, 2}, GateMember{id::GateBStart, "GateBStart", 1, 2},
                               GateMember{id::GateAWidth, "GateAWidth", 0, 3}, GateMember{id::GateBWidth, "GateBWidth", 1, 3}}) {
        // Each closure captures m by value, so it keeps its own gate and field after the loop
        // ends.
        t.IndexedProperty(
            m.id, m.name, 1, Any, Any,
            [m](Ctl& c, Args& a) -> Variant {
                // For a missing channel the get still answers a value of the field's own type:
                // false for visible, int16 0 for threshold, and 0.0f for start and width.
                if (!c.IsValidChannel(IndexOf(a))) {
                    if (m.field == 0) return false;
                    if (m.field == 1) return std::int16_t{0};
                    return 0.0f;
                }
                const ChannelGate& g = c.Channel(IndexOf(a)).Gate(m.gate);
                if (m.field == 0) return g.visible;
                if (m.field == 1) return g.threshold;
                // Field 2 reads the start; any other field reaches here only as 3 and reads the
                // width.
                return m.field == 2 ? g.start : g.width;
            },
            [m](Ctl& c, Args& a) {
                // The put goes through Lenient, so a missing channel ignores every gate field. The
                // switch's default case serves field 3.
                Lenient(c, a, [&](CChannel& ch) {
                    switch (m.field) {
                        case 0: ch.SetGateVisible(m.gate, a[1].ToBool()); break;
                        case 1: ch.SetGateThreshold(m.gate, a[1].ToInt16()); break;
                        case 2: ch.SetGateStart(m.gate, a[1].ToSingle()); break;
                        default: ch.SetGateWidth(m.gate, a[1].ToSingle()); break;
                    }
                });
            });
    }
    t.IndexedProperty(
         id::ProbeAngle, "ProbeAngle", 1, Any, Any,
         [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{0}, [](CChannel& ch) { return ch.ProbeAngle(); }); },
         [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetProbeAngle(a[1].ToInt16()); }); })
        .IndexedProperty(
            id::MeasMode, "MeasMode", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{0}, [](CChannel& ch) { return ch.MeasMode(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetMeasMode(a[1].ToInt16()); }); })
        .Method(id::GetMeasurement, "GetMeasurement", 4,
                [](Ctl& c, Args& a) {
                    // a[2] and a[3] are in/out. The current result and flag go into the channel's
                    // GetMeasurement and come back to the host.
                    const int i = IndexOf(a);
                    // No trace to measure on: flag 5, the result left as it was.
                    if (!c.IsValidChannel(i)) {
                        a[3].Assign(std::int32_t{5});
                        return;
                    }
                    float result = a[2].ToSingle();
                    std::int32_t flag = a[3].ToInt32();
                    // Only when the channel reports Changed::Yes does the control refresh the
                    // zoomed results for that channel.
                    if (c.Channel(i).GetMeasurement(a[1].ToInt16(), result, flag) == Changed::Yes) c.ShowZoomResults(i);
                    // Both values are written back even when nothing changed, so the host always
                    // sees what the channel left in them.
                    a[2].Assign(result);
                    a[3].Assign(flag);
                })
        .Method(id::GetLogic, "GetLogic", 3,
                [](Ctl& c, Args& a) {
                    // A missing channel answers false.
                    return Lenient(c, a, false, [&](CChannel& ch) { return ch.GetLogic(a[1].ToInt16(), a[2].ToInt16()); });
                })
        .Method(id::MeasOff, "MeasOff", 1, [](Ctl& c, Args& a) { Lenient(c, a, [](CChannel& ch) { ch.MeasOff(); }); })
        .Method(id::SetCurvature, "SetCurvature", 3, [](Ctl& c, Args& a) {
            Lenient(c, a, [&](CChannel& ch) { ch.SetCurvature(a[1].ToSingle(), a[2].ToSingle()); });
        });

    // Curves and spectrum.
    t.IndexedProperty(
         id::DACMode, "DACMode", 1, Any, Any,
         [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{0}, [](CChannel& ch) { return ch.DACMode(); }); },
         [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetDACMode(a[1].ToInt16()); }); })
        .IndexedProperty(
            id::CurveMode, "CurveMode", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, std::int16_t{0}, [](CChannel& ch) { return ch.CurveMode(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetCurveMode(a[1].ToInt16()); }); })
        .IndexedProperty(
            id::HighFFT, "HighFFT", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, 0.0f, [](CChannel& ch) { return ch.HighFFT(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetHighFFT(a[1].ToSingle()); }); })
        .IndexedProperty(
            id::LowFFT, "LowFFT", 1, Any, Any, [](Ctl&, Args&) { return 0.0f; },
            [](Ctl& c, Args&) { c.PutUnusedSetting(); })
        .IndexedProperty(
            id::ColorScheme, "ColorScheme", 1, Any, Any, [](Ctl&, Args&) { return std::int16_t{0}; },
            [](Ctl& c, Args&) { c.PutUnusedSetting(); })
        .IndexedProperty(
            id::DBMM, "DBMM", 1, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, 0.0f, [](CChannel& ch) { return ch.DBMM(); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetDBMM(a[1].ToSingle()); }); })
        .IndexedProperty(
            id::CurveVisible, "CurveVisible", 2, Any, Any,
            [](Ctl& c, Args& a) { return Lenient(c, a, false, [&](CChannel& ch) { return ch.CurveVisible(a[1].ToInt16()); }); },
            [](Ctl& c, Args& a) { Lenient(c, a, [&](CChannel& ch) { ch.SetCurveVisible(a[1].ToInt16(), a[2].ToBool()); }); })
        .Method(id::SetCurveMileStones, "SetCurveMileStones", 4,
                [](Ctl& c, Args& a) {
                    // The handle is resolved before Lenient, so a bad one raises even for channel
                    // 7. Moving this into the lambda would let a missing channel hide it. The same
                    // count a[2] sizes the block and goes to the channel.
                    const auto records = CurveRecords(a[2], a[3]);
                    Lenient(c, a, [&](CChannel& ch) { ch.SetCurveMileStones(a[1].ToInt16(), a[2].ToInt16(), records); });
                })
        .Method(id::SetFFTMarks, "SetFFTMarks", 2, [](Ctl&, Args&) {})
        .Method(id::SetFFTValues, "SetFFTValues", 4,
                [](Ctl& c, Args& a) {
                    // Both arrays are converted only when the channel exists.
                    Lenient(c, a, [&](CChannel& ch) { ch.SetFFTValues(ReadShorts(a[1]), ReadShorts(a[2]), a[3].ToInt16()); });
                })
        .Method(id::AddDACPoint, "AddDACPoint", 3,
                [](Ctl& c, Args& a) {
                    const float gain = a[1].ToSingle();
                    // The writable block is always sized for kMaxPoints records, whatever the
                    // channel holds. It is resolved before the channel check, and the test expects
                    // a list lent only to be read to raise InvalidCall here.
                    const auto records = platform::WriteLentOrNone(a[2].ToAddress(), ascan::DacCurves::kMaxPoints * ascan::DACPoint::kBytes);
                    // Returns false for a missing channel, after the handle has already been
                    // checked.
                    return Lenient(c, a, false, [&](CChannel& ch) { return ch.AddDACPoint(gain, records); });
                })
        .Method(id::DelDACPoint, "DelDACPoint", 1, [](Ctl& c, Args& a) { Lenient(c, a, [](CChannel& ch) { ch.DelDACPoint(); }); })
        .Method(id::IsFFTPossible, "IsFFTPossible", 1,
                [](Ctl& c, Args& a) { return Lenient(c, a, false, [](CChannel& ch) { return ch.IsFFTPossible(); }); })
        .Method(id::ShowFFTSignal, "ShowFFTSignal", 1, [](Ctl& c, Args& a) { c.ShowFFTSignal(a[0].ToBool()); })
        .Method(id::GetFFTMark, "GetFFTMark", 5,
                [](Ctl& c, Args& a) {
                    // a[2], a[3] and a[4] are in/out, so their incoming values are read first.
                    float freq = a[2].ToSingle();
                    std::int16_t x = a[3].ToInt16(), y = a[4].ToInt16();
                    if (c.IsValidChannel(IndexOf(a))) c.Channel(IndexOf(a)).GetFFTMark(a[1].ToInt16(), freq, x, y);
                    else freq = -1.0f;
                    // All three are written back in either case.
                    a[2].Assign(freq);
                    a[3].Assign(x);
                    a[4].Assign(y);
                })
        .Method(id::StartVisualFFT, "StartVisualFFT", 2,
                [](Ctl& c, Args& a) { c.StartVisualFFT(a[0].ToInt16(), a[1].ToInt32()); })
        .Method(id::GetFFT, "GetFFT", 3,
                [](Ctl& c, Args& a) {
                    return Lenient(c, a, std::int16_t{0}, [&](CChannel& ch) {
                        Array& fftOut = a[1].MutableArray();
                        Array& signalOut = a[2].MutableArray();
                        std::vector<std::int16_t> fft(static_cast<std::size_t>(fftOut.Size()));
                        std::vector<std::int16_t> signal(static_cast<std::size_t>(signalOut.Size()));
                        const std::int16_t n = ch.GetFFT(fft, signal);
                        // n == 0 returns before any copy, so both host arrays stay as they were.
                        if (n == 0) return n;
                        // The whole spectrum buffer, which has the host array's size, is copied
                        // back.
                        for (std::size_t i = 0; i < fft.size(); ++i)
                            fftOut.Set(fftOut.LowerBound() + static_cast<std::int32_t>(i), fft[i]);
                        // The signal is cut to the smaller of its array and n. With a 512-element
                        // array, n = 300 copies 300 and n = 600 copies 512.
                        const auto copied = std::min<std::size_t>(signal.size(), static_cast<std::size_t>(n));
                        for (std::size_t i = 0; i < copied; ++i)
                            signalOut.Set(signalOut.LowerBound() + static_cast<std::int32_t>(i), signal[i]);
                        return n;
                    });
                })
        .Method(id::GetDacArray, "GetDacArray", 2,
                [](Ctl& c, Args& a) {
                    return Lenient(c, a, std::int16_t{0}, [&](CChannel& ch) {
                        Array& out = a[1].MutableArray();
                        // The curve buffer has a fixed 400 entries, whatever the size of the host
                        // array.
                        std::vector<std::int16_t> curve(400);
                        const std::int16_t n = ch.GetDacArray(curve);
                        // Copies min(n, out.Size()) points but returns n itself. So n = 400 into a
                        // 256-element array copies 256 and answers 400.
                        const std::int32_t copied = std::min<std::int32_t>(n, out.Size());
                        for (std::int32_t i = 0; i < copied; ++i) out.Set(out.LowerBound() + i, curve[static_cast<std::size_t>(i)]);
                        return n;
                    });
                })
        .Method(id::ClearCurvePoints, "ClearCurvePoints", 1,
                [](Ctl& c, Args& a) { Lenient(c, a, [](CChannel& ch) { ch.ClearCurvePoints(); }); });
    return t;
}

const platform::com::ControlDispatchTable<Ctl>& PolyvaDispatch() {
    // A function-local static: it is built once on first use, with initialisation the language
    // keeps thread-safe, and every control instance shares it.
    static const platform::com::ControlDispatchTable<Ctl> table = Build();
    return table;
}

}  // namespace

// The shared table picks the entry by id, and kind selects get, put or method call on this
// control.
platform::Variant CPolyvaCtrl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return PolyvaDispatch().Invoke(*this, id, kind, args);
}

// Name lookup uses the same table, so each name maps to the id it was registered with in Build.
platform::DispId CPolyvaCtrl::GetIdOfName(std::string_view name) const { return PolyvaDispatch().IdOfName(name); }

}  // namespace controls::multiascan
