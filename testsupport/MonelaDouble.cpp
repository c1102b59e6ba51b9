/*
 * Presents a multichannel test double's single channel under the single-channel control's member
 * numbers and names. Each InvokeMember call is first appended to log_ with its arguments. It is
 * then looked up in kRows, which pairs the control's own number with the inner member's. Indexed
 * members get channel index 0 put in front of their arguments before the call goes to inner_, and
 * members with no inner number are only logged. Events flow the other way: the constructor
 * subscribes to inner_'s events and re-raises the two curve events under this control's numbers,
 * and the destructor ends that subscription.
 */
#include "testsupport/MonelaDouble.h"

#include <algorithm>
#include <iterator>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/AutomationError.h"

namespace testsupport {

namespace {

using platform::Args;
using platform::DispId;
using platform::InvokeKind;
using platform::Variant;

// One member of the control: its name for GetIdOfName, its own number, and the inner number the
// call is forwarded to.
struct Row {
    const char* name;
    DispId own;
    DispId inner;  // 0: only logged
    bool indexed;  // the inner member takes the channel index first
};

// The members the library calls, by this control's number and the multichannel one's.
constexpr Row kRows[] = {
    {"USVelocity", vistel::id::USVelocity, polyva::id::USVelocity, true},
    {"Range", vistel::id::Range, polyva::id::Range, true},
    {"DisplayDelay", vistel::id::DisplayDelay, polyva::id::DisplayDelay, true},
    {"ProbeDelay", vistel::id::ProbeDelay, polyva::id::ProbeDelay, true},
    {"DisplayMode", vistel::id::DisplayMode, polyva::id::DisplayMode, true},
    {"GateAStart", vistel::id::GateAStart, polyva::id::GateAStart, true},
    {"GateAWidth", vistel::id::GateAWidth, polyva::id::GateAWidth, true},
    {"GateAThreshold", vistel::id::GateAThreshold, polyva::id::GateAThreshold, true},
    {"GateBStart", vistel::id::GateBStart, polyva::id::GateBStart, true},
    {"GateBWidth", vistel::id::GateBWidth, polyva::id::GateBWidth, true},
    {"GateBThreshold", vistel::id::GateBThreshold, polyva::id::GateBThreshold, true},
    {"GateAVisible", vistel::id::GateAVisible, polyva::id::GateAVisible, true},
    {"GateBVisible", vistel::id::GateBVisible, polyva::id::GateBVisible, true},
    {"MeasMode", vistel::id::MeasMode, polyva::id::MeasMode, true},
    {"ProbeAngle", vistel::id::ProbeAngle, polyva::id::ProbeAngle, true},
    {"DACMode", vistel::id::DACMode, polyva::id::DACMode, true},
    {"CurveMode", vistel::id::CurveMode, polyva::id::CurveMode, true},
    {"HighFFT", vistel::id::HighFFT, polyva::id::HighFFT, true},
    {"LowFFT", vistel::id::LowFFT, polyva::id::LowFFT, true},
    {"Reject", vistel::id::Reject, polyva::id::Reject, true},
    {"Averaging", vistel::id::Averaging, polyva::id::Averaging, true},
    {"GainChange", vistel::id::GainChange, polyva::id::GainChange, true},
    {"StartOperation", vistel::id::StartOperation, 0, false},
    {"GetMeasurement", vistel::id::GetMeasurement, polyva::id::GetMeasurement, true},
    {"AddDACPoint", vistel::id::AddDACPoint, polyva::id::AddDACPoint, true},
    {"DelDACPoint", vistel::id::DelDACPoint, polyva::id::DelDACPoint, true},
    {"SetCurveMileStones", vistel::id::SetCurveMileStones, polyva::id::SetCurveMileStones, true},
    {"Freeze", vistel::id::Freeze, polyva::id::Freeze, true},
    {"Unfreeze", vistel::id::Unfreeze, polyva::id::UnFreeze, true},
    {"IsFFTPossible", vistel::id::IsFFTPossible, polyva::id::IsFFTPossible, true},
    {"GetAScanPoints", vistel::id::GetAScanPoints, polyva::id::GetAScanPoints, true},
    {"GetFFT", vistel::id::GetFFT, polyva::id::GetFFT, true},
    // The double's averaged trace is its trace.
    {"GetAveragedAScan", vistel::id::GetAveragedAScan, polyva::id::GetAScanPoints, true},
    {"GetFFTMark", vistel::id::GetFFTMark, polyva::id::GetFFTMark, true},
    {"SetAScanPoints", vistel::id::SetAScanPoints, polyva::id::SetAScanPoints, true},
    {"SetFFTValues", vistel::id::SetFFTValues, polyva::id::SetFFTValues, true},
    {"SetFFTMarks", vistel::id::SetFFTMarks, polyva::id::SetFFTMarks, true},
    {"ShowFFTSignal", vistel::id::ShowFFTSignal, polyva::id::ShowFFTSignal, false},
    {"GetDACArray", vistel::id::GetDACArray, polyva::id::GetDacArray, true},
    {"CurveVisible", vistel::id::CurveVisible, polyva::id::CurveVisible, true},
    {"SetCurvature", vistel::id::SetCurvature, polyva::id::SetCurvature, true},
    {"FreezePeak", vistel::id::FreezePeak, polyva::id::FreezePeak, true},
    {"TOFDMode", vistel::id::TOFDMode, polyva::id::TOFDMode, true},
    {"DBMM", vistel::id::DBMM, polyva::id::DBMM, true},
    {"ClearCurvePoints", vistel::id::ClearCurvePoints, polyva::id::ClearCurvePoints, true},
    // What the single-channel window sets when it loads.
    {"ColorScheme", vistel::id::ColorScheme, 0, false},
    {"MeasUnit", vistel::id::MeasUnit, 0, false},
};

// Linear search of kRows by own number; an id not in the table raises MemberNotSupported, the same
// error an unknown name gives.
const Row& RowOf(DispId own) {
    for (const Row& r : kRows)
        if (r.own == own) return r;
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

}  // namespace

// The inner channel's curve events come out without their index, by this control's numbers.
MonelaDouble::MonelaDouble() {
    // The lambda captures this, so the subscription must end before the object does; the cookie
    // kept here lets the destructor do that.
    cookie_ = inner_->Events()->Connect([this](DispId event, Args& args) {
        // Drops the first argument, the channel index the inner double adds, and keeps the rest;
        // with no arguments it copies nothing. For example, inner (0, 12.5) is raised here as
        // (12.5).
        Args own(args.begin() + (args.empty() ? 0 : 1), args.end());
        // Only the DBMM change and cancel events are passed on; every other inner event is
        // ignored.
        if (event == polyva::event::DBMMChange && !events_.Raise(vistel::event::DBMMChange, own)) return;
        if (event == polyva::event::DBMMCancelled && !events_.Raise(vistel::event::DBMMCancelled, own)) return;
    });
}

MonelaDouble::~MonelaDouble() { inner_->Events()->Disconnect(cookie_); }

Variant MonelaDouble::InvokeMember(DispId id, InvokeKind kind, Args& args) {
    // The entry is logged before the member is resolved, so a call with an unknown id still shows
    // in the log before RowOf throws.
    Entry entry{id, kind, {}};
    // Omitted arguments are recorded as Missing rather than read through Value.
    for (const auto& a : args) entry.args.push_back(a.IsMissing() ? Variant::Missing() : a.Value());
    log_.push_back(std::move(entry));
    const Row& row = RowOf(id);
    // Rows such as StartOperation, ColorScheme and MeasUnit have no inner member: the call is only
    // logged and answers an empty Variant.
    if (row.inner == 0) return {};
    Args inner;
    // For example, a put of Range with (50) reaches the inner double as (0, 50), channel 0;
    // ShowFFTSignal is forwarded without the index.
    if (row.indexed) inner.push_back(std::int16_t{0});
    inner.insert(inner.end(), args.begin(), args.end());
    return inner_->Invoke(row.inner, kind, inner);
}

// Compares names exactly, case included; an unknown name raises MemberNotSupported.
DispId MonelaDouble::GetIdOfName(std::string_view name) const {
    for (const Row& r : kRows)
        if (name == r.name) return r.own;
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

// Returns the entries for one member in the order they were received; an id never called gives an
// empty vector.
std::vector<MonelaDouble::Entry> MonelaDouble::Calls(DispId id) const {
    std::vector<Entry> out;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(out), [id](const Entry& e) { return e.id == id; });
    return out;
}

std::vector<DispId> MonelaDouble::Ids() const {
    std::vector<DispId> out;
    for (const auto& e : log_) out.push_back(e.id);
    return out;
}

std::vector<std::string> MonelaDouble::Texts() const {
    std::vector<std::string> out;
    for (const auto& e : log_) out.push_back(e.Text());
    return out;
}

}  // namespace testsupport
