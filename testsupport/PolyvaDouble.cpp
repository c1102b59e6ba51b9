/*
 * Answers the A-scan control's members from per-channel state held in memory. InvokeMember first
 * logs each call, then hands it to a dispatch table built once on first use; the table's handlers
 * read and change the Channel named by the first argument. Test code fills channels through the
 * Set methods, which throw std::out_of_range on a bad index. Most table handlers ignore a bad
 * index, and only those going through Checked raise Invalid Channel Index. Curve records move
 * through lent host memory in 12-byte records. DBMMChange and DBMMCancelled reach connected
 * handlers during the call that causes them, so a handler's answer is in place before that call
 * returns.
 */
#include "testsupport/PolyvaDouble.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/com/AutomationError.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/LentMemory.h"

namespace testsupport {

namespace {

using platform::Args;
using platform::Array;
using platform::AutomationError;
using platform::DispId;
using platform::InvokeKind;
using platform::Variant;
using platform::VarType;

// Size of one curve record: time at offset 0, amplitude at 4, two spare bytes at 6 and gain at 8,
// so 40 records take 480 bytes.
constexpr std::size_t kRecordBytes = 12;

// Word used for the call kind in Entry::Text; "?" covers a value outside the four named kinds.
const char* KindText(InvokeKind kind) {
    switch (kind) {
        case InvokeKind::Method: return "call";
        case InvokeKind::PropertyGet: return "get";
        case InvokeKind::PropertyPut: return "put";
        case InvokeKind::PropertyPutRef: return "putref";
    }
    return "?";
}

// Arrays log only their size, and addresses and objects only whether they are zero, so log texts
// stay short and comparable; any other value uses its own ToText.
std::string ArgText(const Variant& v) {
    switch (v.Type()) {
        case VarType::Missing: return "missing";
        case VarType::Array: return "array[" + std::to_string(v.ToArray().Size()) + "]";
        case VarType::Address: return v.ToAddress() ? "address" : "address 0";
        case VarType::Object: return v.ToObject() ? "object" : "Nothing";
        default: return v.ToText();
    }
}

// Copies at most `limit` values, and never more than the caller's array holds.
std::int16_t CopyOut(Variant& target, const std::vector<std::int16_t>& source, std::size_t limit) {
    Array& out = target.MutableArray();
    // The copy starts at the array's lower bound and leaves elements past n as they were; for
    // example, 1600 source values, a limit of 400 and a 1000-element array give n = 400.
    const std::size_t n = std::min({source.size(), limit, static_cast<std::size_t>(out.Size())});
    for (std::size_t i = 0; i < n; ++i)
        out.Set(out.LowerBound() + static_cast<std::int32_t>(i), source[i]);
    return static_cast<std::int16_t>(n);
}

// Reads from the array's lower bound with the count clamped to 0..array size: a count of 5 on a
// two-element array reads 2 values, and a negative count reads none.
std::vector<std::int16_t> CopyIn(const Variant& source, std::int32_t count) {
    const Array& in = source.ToArray();
    const std::int32_t n = std::clamp<std::int32_t>(count, 0, in.Size());
    std::vector<std::int16_t> values(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = in.Get(in.LowerBound() + i).ToInt16();
    return values;
}

// Skips the two spare bytes; the caller must have at least 12 readable bytes at `at`.
PolyvaDouble::CurvePoint ReadRecord(const unsigned char* at) {
    PolyvaDouble::CurvePoint p;
    std::memcpy(&p.time, at, 4);
    std::memcpy(&p.amplitude, at + 4, 2);
    std::memcpy(&p.gain, at + 8, 4);
    return p;
}

// The host's records come lent through the platform layer, as the real control takes them.
void WriteRecords(std::intptr_t address, const std::vector<PolyvaDouble::CurvePoint>& points) {
    // The lent span is always asked for 40 records whatever the number of points, and only the
    // first points.size() records are written; later records keep their bytes.
    auto* at = reinterpret_cast<unsigned char*>(platform::WriteLent(address, PolyvaDouble::kCurvePointsMax * kRecordBytes).data());
    for (const auto& p : points) {
        // Zeroing the whole record first leaves the spare bytes at 6 and 7 as zero.
        std::memset(at, 0, kRecordBytes);
        std::memcpy(at, &p.time, 4);
        std::memcpy(at + 4, &p.amplitude, 2);
        std::memcpy(at + 8, &p.gain, 4);
        at += kRecordBytes;
    }
}

}  // namespace

// The first argument follows a space and the rest follow ", "; with no arguments the text ends at
// the kind word.
std::string PolyvaDouble::Entry::Text() const {
    std::string text = std::to_string(id) + " " + KindText(kind);
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : " ") + ArgText(args[i]);
    return text;
}

// Builds the same form as Entry::Text, so tests can write expected log lines by member id without
// knowing its number.
std::string PolyvaDouble::Logged(DispId id, std::string_view kindAndArgs) {
    return std::to_string(id) + " " + std::string(kindAndArgs);
}

PolyvaDouble::PolyvaDouble(int channelsCount) { SetChannelsCount(channelsCount); }

// A negative count gives no channels; resizing keeps the channels already there and adds default
// ones.
void PolyvaDouble::SetChannelsCount(int count) { channels_.resize(static_cast<std::size_t>(std::max(count, 0))); }

// Used only by the test-side setters, where a bad index throws std::out_of_range rather than an
// automation error.
PolyvaDouble::Channel& PolyvaDouble::At(int index) {
    if (index < 0 || index >= static_cast<int>(channels_.size())) throw std::out_of_range("PolyvaDouble channel");
    return channels_[static_cast<std::size_t>(index)];
}

// The index argument is read as a 16-bit integer, and anything outside 0..count-1 gives null,
// which most handlers treat as a call to ignore.
PolyvaDouble::Channel* PolyvaDouble::Find(const Variant& index) {
    const int i = index.ToInt16();
    if (i < 0 || i >= static_cast<int>(channels_.size())) return nullptr;
    return &channels_[static_cast<std::size_t>(i)];
}

// For the members that must raise Invalid Channel Index on a bad index instead of ignoring the
// call.
PolyvaDouble::Channel& PolyvaDouble::Checked(const Variant& index) {
    Channel* ch = Find(index);
    if (!ch) throw AutomationError(platform::err::InvalidChannelIndex);
    return *ch;
}

void PolyvaDouble::SetTrace(int index, std::vector<std::int16_t> points) { At(index).trace = std::move(points); }

// Both vectors replace what the channel held; GetFFT later copies at most 1024 spectrum and 300
// signal values from them.
void PolyvaDouble::SetSpectrum(int index, std::vector<std::int16_t> spectrum, std::vector<std::int16_t> signal) {
    At(index).spectrum = std::move(spectrum);
    At(index).signal = std::move(signal);
}

// GetDacArray pads or cuts these heights to 400 when it answers.
void PolyvaDouble::SetDacArray(int index, std::vector<std::int16_t> heights) { At(index).dacArray = std::move(heights); }

// A flag set with SetMeasurementFlag for the same measurement wins over this value in
// GetMeasurement.
void PolyvaDouble::SetMeasurement(int index, int measurement, float value) {
    At(index).measurements[measurement] = value;
}

void PolyvaDouble::SetMeasurementFlag(int index, int measurement, std::int32_t flag) {
    At(index).measurementFlags[measurement] = flag;
}

// at() throws std::out_of_range for a mark outside 0..2; a negative markNo becomes a huge size_t
// and throws too.
void PolyvaDouble::SetFFTMark(int index, int markNo, float freq, std::int16_t x, std::int16_t y) {
    Channel& ch = At(index);
    const auto m = static_cast<std::size_t>(markNo);
    ch.markFreq.at(m) = freq;
    ch.markX.at(m) = x;
    ch.markY.at(m) = y;
}

// AddDACPoint takes the new point's time and amplitude from these.
void PolyvaDouble::SetGateAPeak(int index, float time, std::int16_t amplitude) {
    At(index).peakTime = time;
    At(index).peakAmplitude = amplitude;
}

// These read-back accessors use at(), so a bad channel or curve index throws std::out_of_range.
bool PolyvaDouble::Frozen(int index) const { return channels_.at(static_cast<std::size_t>(index)).frozen; }
bool PolyvaDouble::TOFD(int index) const { return channels_.at(static_cast<std::size_t>(index)).tofd; }

const std::vector<PolyvaDouble::CurvePoint>& PolyvaDouble::Curve(int index, int curveIndex) const {
    return channels_.at(static_cast<std::size_t>(index)).curves.at(static_cast<std::size_t>(curveIndex));
}

const std::vector<std::int16_t>& PolyvaDouble::FrozenTrace(int index) const {
    return channels_.at(static_cast<std::size_t>(index)).frozenTrace;
}

// Entries for `id` in call order, copied, so later calls do not change the returned vector.
std::vector<PolyvaDouble::Entry> PolyvaDouble::Calls(DispId id) const {
    std::vector<Entry> out;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(out), [id](const Entry& e) { return e.id == id; });
    return out;
}

std::vector<DispId> PolyvaDouble::Ids() const {
    std::vector<DispId> out;
    for (const auto& e : log_) out.push_back(e.id);
    return out;
}

std::vector<std::string> PolyvaDouble::Texts() const {
    std::vector<std::string> out;
    for (const auto& e : log_) out.push_back(e.Text());
    return out;
}

// The dB/mm curve goes out through the event; a handler that answers an address
// receives the 40 records before the call returns.
void PolyvaDouble::RaiseDBMMChange(std::int16_t index, Channel& ch, std::int16_t pointCount) {
    // The handler may write an address into this by-reference argument; zero means it takes no
    // records.
    std::intptr_t address = 0;
    // When Raise reports false, nothing is written.
    if (!events_.Raise(polyva::event::DBMMChange, index, pointCount, Variant::RefAddress(address))) return;
    // A point count of 0 announces a cleared curve and writes nothing even if an address came
    // back.
    if (address != 0 && pointCount > 0) WriteRecords(address, ch.curves[0]);
}

Variant PolyvaDouble::InvokeMember(DispId id, InvokeKind kind, Args& args) {
    Entry entry{id, kind, {}};
    // Missing arguments are kept as Missing; every other argument is stored as its value, not as a
    // reference to the caller's variable.
    for (const auto& a : args) entry.args.push_back(a.IsMissing() ? Variant::Missing() : a.Value());
    // Because logging comes before dispatch, calls that then raise, such as unknown members or bad
    // channels, still appear in the log.
    log_.push_back(std::move(entry));
    return Table().Invoke(*this, id, kind, args);
}

// Names go through the same table; the tests expect the lowercase "usvelocity" to find USVelocity.
DispId PolyvaDouble::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

const platform::DispatchTable<PolyvaDouble>& PolyvaDouble::Table() {
    using T = PolyvaDouble;
    using namespace polyva::id;
    // A time-base put on a bad index raises; every other member ignores it.
    auto timeBase = [](T& d, Args& a) { (void)d.Checked(a[0]); };
    // Handler for members the double accepts without keeping anything.
    auto ignore = [](T&, Args&) {};

    // A function-local static, built on the first call and shared by every instance; each entry
    // binds a dispatch number, a name and an argument count to a handler.
    static const auto table =
        platform::DispatchTable<T>()
            .Method(StopOperation, "StopOperation", 0, ignore)
            .Method(SetCurvature, "SetCurvature", 3, ignore)
            .Method(SetCurveMileStones, "SetCurveMileStones", 4,
                    [](T& d, Args& a) {
                        // The arguments are channel, curve number 0..2, point count and the
                        // address of the host's records; a bad channel or curve leaves everything
                        // as it was.
                        Channel* ch = d.Find(a[0]);
                        const int curve = a[1].ToInt16();
                        if (!ch || curve < 0 || curve > 2) return;
                        // The count is clamped to 0..40 first, so at most 480 bytes are asked for.
                        const int count = std::clamp<int>(a[2].ToInt16(), 0, kCurvePointsMax);
                        const auto lent = platform::ReadLentOrNone(a[3].ToAddress(), static_cast<std::size_t>(count) * kRecordBytes);
                        const auto* at = reinterpret_cast<const unsigned char*>(lent.data());
                        auto& points = ch->curves[static_cast<std::size_t>(curve)];
                        // The curve is emptied before reading, so when no lent memory comes back
                        // `at` is null and the curve stays empty.
                        points.clear();
                        for (int i = 0; at && i < count; ++i) points.push_back(ReadRecord(at + i * kRecordBytes));
                        // A full 40-record curve 0 whose first gain is negative counts as a dB/mm
                        // curve: a first gain of -0.2 sets dbmm to 0.2 and raises DBMMChange with
                        // 40 points.
                        if (curve == 0 && count == kCurvePointsMax && points[0].gain < 0) {
                            ch->dbmm = -points[0].gain;
                            d.RaiseDBMMChange(a[0].ToInt16(), *ch, kCurvePointsMax);
                        }
                    })
            .Method(Freeze, "Freeze", 1,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        // A second Freeze while frozen keeps the first snapshot, and later
                        // SetTrace calls change only the live trace.
                        if (!ch || ch->frozen) return;
                        ch->frozenTrace = ch->trace;
                        ch->frozen = true;
                    })
            .Method(SetFFTMarks, "SetFFTMarks", 2, ignore)
            .Method(SetFFTValues, "SetFFTValues", 4,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        // Only a frozen channel in Spectrum mode takes new FFT values.
                        if (!ch || !ch->frozen || ch->displayMode != polyva::Spectrum) return;
                        ch->spectrum = CopyIn(a[1], kFFTAnalyzerPoints);
                        // The spectrum takes up to 1024 values; the signal takes the count in the
                        // fourth argument, clamped to the size of its array.
                        ch->signal = CopyIn(a[2], a[3].ToInt16());
                    })
            .Method(AddDACPoint, "AddDACPoint", 3,
                    [](T& d, Args& a) -> bool {
                        Channel* ch = d.Find(a[0]);
                        // Points are added only with gate A visible and DAC mode 3; otherwise the
                        // call returns false and nothing changes.
                        if (!ch || !ch->gateAVisible || ch->dacMode != 3) return false;
                        auto& points = ch->curves[0];
                        // A curve that already holds 40 points refuses more.
                        if (points.size() >= kCurvePointsMax) return false;
                        const std::int16_t amp = ch->peakAmplitude;
                        // The gate A peak must lie in 26..1022, and the first point of an empty
                        // curve must also be below 512: a peak of 600 fails on an empty curve but
                        // is taken as a later point.
                        if (amp <= 25 || amp >= 1023 || (points.empty() && amp >= 512)) return false;
                        CurvePoint p{ch->peakTime, amp, a[1].ToSingle()};
                        // upper_bound keeps the curve sorted by time and places a point with an
                        // equal time after the ones already there.
                        auto pos = std::upper_bound(points.begin(), points.end(), p,
                                                    [](const CurvePoint& x, const CurvePoint& y) { return x.time < y.time; });
                        points.insert(pos, p);
                        // A nonzero address in the third argument gets the whole curve written
                        // back.
                        if (const std::intptr_t address = a[2].ToAddress()) WriteRecords(address, points);
                        return true;
                    })
            .Method(DelDACPoint, "DelDACPoint", 1,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        if (!ch) return;
                        auto& points = ch->curves[0];
                        // Removes the last record of curve 0; an empty curve stays empty.
                        if (!points.empty()) points.pop_back();
                        // Deleting a point cancels a dB/mm curve: dbmm goes to 0 before the event,
                        // and the gain the handler puts in the by-reference argument becomes every
                        // remaining point's gain.
                        if (ch->dbmm > 0) {
                            ch->dbmm = 0;
                            float gain = 0;
                            // If Raise reports false, the points keep their gains but dbmm stays
                            // 0.
                            if (!d.events_.Raise(polyva::event::DBMMCancelled, a[0].ToInt16(), Variant::Ref(gain))) return;
                            for (auto& p : points) p.gain = gain;
                        }
                    })
            .Method(UnFreeze, "UnFreeze", 1,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        // Unfreezing also drops peak hold and the snapshot, so GetAScanPoints
                        // answers the live trace again.
                        if (!ch || !ch->frozen) return;
                        ch->frozen = false;
                        ch->peakHold = false;
                        ch->frozenTrace.clear();
                    })
            .Method(IsFFTPossible, "IsFFTPossible", 1,
                    [](T& d, Args& a) { return d.Find(a[0]) != nullptr && d.fftPossible_; })
            .Method(GetMeasurement, "GetMeasurement", 4,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        if (!ch) {
                            // A bad channel answers flag 5 and leaves the value argument
                            // untouched.
                            a[3].Assign(std::int32_t{5});
                            return;
                        }
                        // A flag set for the measurement wins: the value is 0 and the flag is
                        // passed back as set.
                        if (auto f = ch->measurementFlags.find(a[1].ToInt16()); f != ch->measurementFlags.end()) {
                            a[2].Assign(0.0f);
                            a[3].Assign(f->second);
                            return;
                        }
                        auto it = ch->measurements.find(a[1].ToInt16());
                        a[2].Assign(it == ch->measurements.end() ? 0.0f : it->second);
                        // With no flag, a stored value comes back with flag 0, and a value never
                        // set comes back as 0 with flag 1.
                        a[3].Assign(std::int32_t{it == ch->measurements.end() ? 1 : 0});
                    })
            .Method(ShowFFTSignal, "ShowFFTSignal", 1, ignore)
            .Method(GetAScanPoints, "GetAScanPoints", 2,
                    [](T& d, Args& a) -> std::int16_t {
                        Channel* ch = d.Find(a[0]);
                        // Spectrum mode answers no A-scan points.
                        if (!ch || ch->displayMode == polyva::Spectrum) return 0;
                        // TOFD channels return up to 1600 points and others up to 400; the
                        // caller's array can lower either, so a 300-element array gets 300 points
                        // of a 1600-point TOFD trace.
                        const auto limit = static_cast<std::size_t>(ch->tofd ? kTOFDTracePoints : kTracePoints);
                        // A frozen channel answers its snapshot, not the live trace.
                        return CopyOut(a[1], ch->frozen ? ch->frozenTrace : ch->trace, limit);
                    })
            .Method(SetAScanPoints, "SetAScanPoints", 3,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        // Only a frozen channel outside Spectrum mode takes a new snapshot; a
                        // count of 5 with a two-element array stores 2 values.
                        if (!ch || !ch->frozen || ch->displayMode == polyva::Spectrum) return;
                        ch->frozenTrace = CopyIn(a[1], a[2].ToInt16());
                    })
            .Method(GetFFTMark, "GetFFTMark", 5,
                    [](T& d, Args& a) {
                        Channel* ch = d.Find(a[0]);
                        const int m = a[1].ToInt16();
                        // A bad channel or mark number answers frequency -1 and leaves x and y
                        // untouched; unset marks also answer -1 from the Channel defaults.
                        if (!ch || m < 0 || m > 2) {
                            a[2].Assign(-1.0f);
                            return;
                        }
                        const auto i = static_cast<std::size_t>(m);
                        a[2].Assign(ch->markFreq[i]);
                        a[3].Assign(ch->markX[i]);
                        a[4].Assign(ch->markY[i]);
                    })
            .Method(GetFFT, "GetFFT", 3,
                    [](T& d, Args& a) -> std::int16_t {
                        Channel* ch = d.Find(a[0]);
                        // Outside Spectrum mode nothing is copied and the call returns 0.
                        if (!ch || ch->displayMode != polyva::Spectrum) return 0;
                        CopyOut(a[1], ch->spectrum, kFFTAnalyzerPoints);
                        // The return value counts only the signal values copied, at most 300; the
                        // spectrum count is dropped.
                        return CopyOut(a[2], ch->signal, kFFTSignalPointsMax);
                    })
            .IndexedPut(Range, "Range", 1, timeBase)
            .IndexedPut(ProbeDelay, "ProbeDelay", 1, timeBase)
            .IndexedPut(USVelocity, "USVelocity", 1, timeBase)
            .IndexedPut(DisplayDelay, "DisplayDelay", 1, timeBase)
            .IndexedGet(DisplayMode, "DisplayMode", 1,
                        [](T& d, Args& a) { return d.Checked(a[0]).displayMode; })
            .IndexedPut(DisplayMode, "DisplayMode", 1,
                        [](T& d, Args& a) {
                            Channel& ch = d.Checked(a[0]);
                            const std::int16_t mode = a[1].ToInt16();
                            // On an existing channel, modes outside FullWave..Spectrum are ignored
                            // without raising.
                            if (mode >= polyva::FullWave && mode <= polyva::Spectrum) ch.displayMode = mode;
                        })
            .IndexedPut(GateAVisible, "GateAVisible", 1,
                        [](T& d, Args& a) {
                            // These puts ignore a bad channel silently, unlike the time-base and
                            // display-mode members.
                            if (Channel* ch = d.Find(a[0])) ch->gateAVisible = a[1].ToBool();
                        })
            .IndexedPut(GateBVisible, "GateBVisible", 1, ignore)
            .IndexedPut(GateAThreshold, "GateAThreshold", 1, ignore)
            .IndexedPut(GateBThreshold, "GateBThreshold", 1, ignore)
            .IndexedPut(ProbeAngle, "ProbeAngle", 1, ignore)
            .IndexedPut(DACMode, "DACMode", 1,
                        [](T& d, Args& a) {
                            if (Channel* ch = d.Find(a[0])) ch->dacMode = a[1].ToInt16();
                        })
            .IndexedPut(CurveMode, "CurveMode", 1, ignore)
            .IndexedGet(FreezePeak, "FreezePeak", 1, [](T& d, Args& a) { return d.Checked(a[0]).peakHold; })
            .IndexedPut(FreezePeak, "FreezePeak", 1,
                        [](T& d, Args& a) {
                            Channel* ch = d.Find(a[0]);
                            if (!ch) return;
                            const bool on = a[1].ToBool();
                            // Switching peak hold on is refused in RF and Spectrum modes;
                            // switching it off is always taken.
                            if (on && (ch->displayMode == polyva::RF || ch->displayMode == polyva::Spectrum)) return;
                            ch->peakHold = on;
                        })
            .IndexedPut(HighFFT, "HighFFT", 1, ignore)
            .IndexedPut(LowFFT, "LowFFT", 1, ignore)
            .IndexedPut(TOFDMode, "TOFDMode", 1,
                        [](T& d, Args& a) {
                            if (Channel* ch = d.Find(a[0])) ch->tofd = a[1].ToBool();
                        })
            .IndexedPut(Reject, "Reject", 1, ignore)
            .IndexedPut(GateAStart, "GateAStart", 1, ignore)
            .IndexedPut(GateAWidth, "GateAWidth", 1, ignore)
            .IndexedPut(GateBStart, "GateBStart", 1, ignore)
            .IndexedPut(GateBWidth, "GateBWidth", 1, ignore)
            .IndexedPut(MeasMode, "MeasMode", 1, ignore)
            .IndexedGet(PRF, "PRF", 1,
                        [](T& d, Args& a) {
                            Channel* ch = d.Find(a[0]);
                            // A bad channel reads as PRF 0.
                            return ch ? ch->prf : std::int16_t{0};
                        })
            .IndexedPut(PRF, "PRF", 1,
                        [](T& d, Args& a) {
                            if (Channel* ch = d.Find(a[0])) ch->prf = a[1].ToInt16();
                        })
            .IndexedGet(DBMM, "DBMM", 1,
                        [](T& d, Args& a) {
                            Channel* ch = d.Find(a[0]);
                            // A bad channel reads as 0 dB/mm.
                            return ch ? ch->dbmm : 0.0f;
                        })
            .IndexedPut(DBMM, "DBMM", 1,
                        [](T& d, Args& a) {
                            Channel* ch = d.Find(a[0]);
                            if (!ch) return;
                            const float value = a[1].ToSingle();
                            // Values from 0.0009 up build a 40-point curve; anything smaller,
                            // including 0 and negatives, clears it.
                            if (value >= 0.0009f) {
                                // A flat attenuation curve; its first gain marks it as dB/mm.
                                ch->dbmm = value;
                                // Times run 0..39, every amplitude is 511 and every gain is
                                // -value, so a put of 0.05 gives gains of -0.05.
                                ch->curves[0].assign(kCurvePointsMax, CurvePoint{0, 511, -value});
                                for (int i = 0; i < kCurvePointsMax; ++i)
                                    ch->curves[0][static_cast<std::size_t>(i)].time = static_cast<float>(i);
                                d.RaiseDBMMChange(a[0].ToInt16(), *ch, kCurvePointsMax);
                            } else {
                                // Clearing raises DBMMChange with 0 points, so the handler's
                                // address gets no records.
                                ch->dbmm = 0;
                                ch->curves[0].clear();
                                d.RaiseDBMMChange(a[0].ToInt16(), *ch, 0);
                            }
                        })
            .IndexedPut(GainChange, "GainChange", 1, ignore)
            .IndexedPut(CurveVisible, "CurveVisible", 2, ignore)
            .IndexedGet(Averaging, "Averaging", 1,
                        [](T& d, Args& a) {
                            Channel* ch = d.Find(a[0]);
                            // A bad channel reads as averaging 1, the Channel default.
                            return ch ? ch->averaging : std::int16_t{1};
                        })
            .IndexedPut(Averaging, "Averaging", 1,
                        [](T& d, Args& a) {
                            if (Channel* ch = d.Find(a[0])) ch->averaging = a[1].ToInt16();
                        })
            .Method(GetDacArray, "GetDacArray", 2,
                    [](T& d, Args& a) -> std::int16_t {
                        Channel* ch = d.Find(a[0]);
                        if (!ch) return 0;
                        // A copy is padded with zeros or cut to 400 heights, and the stored array
                        // stays as it was.
                        std::vector<std::int16_t> heights = ch->dacArray;
                        heights.resize(kTracePoints, 0);
                        return CopyOut(a[1], heights, kTracePoints);
                    })
            .Method(ClearCurvePoints, "ClearCurvePoints", 1, [](T& d, Args& a) {
                // Clears curve 0 only; dbmm is not reset and no event is raised.
                if (Channel* ch = d.Find(a[0])) ch->curves[0].clear();
            });
    return table;
}

}  // namespace testsupport
