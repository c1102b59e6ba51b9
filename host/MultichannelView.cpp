/*
 * Adapts the single control to the multichannel dispatch interface. InvokeMember looks the
 * multichannel dispatch number up in a fixed table and requires the first argument to be channel
 * 0. It drops that argument and invokes the wrapped control with the mapped number, the same
 * invoke kind and the remaining arguments. GetIdOfName resolves only "AddDACPoint", and it answers
 * with the multichannel number, which InvokeMember then maps.
 */
#include "host/MultichannelView.h"

#include <map>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/AutomationError.h"

namespace host {

namespace {

using platform::DispId;

// Built once, on first use, as a function-local static. Keys are polyva numbers and values are
// vistel numbers. Most pairs share a name, but p::UnFreeze maps to v::Unfreeze and p::GetDacArray
// to v::GetDACArray. Any number not listed raises MemberNotSupported.
const std::map<DispId, DispId>& SingleIds() {
    namespace p = polyva::id;
    namespace v = vistel::id;
    static const std::map<DispId, DispId> ids = {
        {p::StopOperation, v::StopOperation}, {p::SetCurvature, v::SetCurvature},
        {p::SetCurveMileStones, v::SetCurveMileStones}, {p::Freeze, v::Freeze}, {p::SetFFTMarks, v::SetFFTMarks},
        {p::SetFFTValues, v::SetFFTValues}, {p::AddDACPoint, v::AddDACPoint}, {p::DelDACPoint, v::DelDACPoint},
        {p::UnFreeze, v::Unfreeze}, {p::IsFFTPossible, v::IsFFTPossible}, {p::GetMeasurement, v::GetMeasurement},
        {p::ShowFFTSignal, v::ShowFFTSignal}, {p::GetAScanPoints, v::GetAScanPoints},
        {p::SetAScanPoints, v::SetAScanPoints}, {p::GetFFTMark, v::GetFFTMark}, {p::GetFFT, v::GetFFT},
        {p::CalibrateZero, v::CalibrateZero}, {p::Range, v::Range}, {p::ProbeDelay, v::ProbeDelay},
        {p::USVelocity, v::USVelocity}, {p::DisplayDelay, v::DisplayDelay}, {p::DisplayMode, v::DisplayMode},
        {p::GateAVisible, v::GateAVisible}, {p::GateBVisible, v::GateBVisible}, {p::GateAThreshold, v::GateAThreshold},
        {p::GateBThreshold, v::GateBThreshold}, {p::ProbeAngle, v::ProbeAngle}, {p::DACMode, v::DACMode},
        {p::CurveMode, v::CurveMode}, {p::FreezePeak, v::FreezePeak}, {p::HighFFT, v::HighFFT},
        {p::LowFFT, v::LowFFT}, {p::TOFDMode, v::TOFDMode}, {p::Reject, v::Reject}, {p::GateAStart, v::GateAStart},
        {p::GateAWidth, v::GateAWidth}, {p::GateBStart, v::GateBStart}, {p::GateBWidth, v::GateBWidth},
        {p::MeasMode, v::MeasMode}, {p::PRF, v::PRF}, {p::DBMM, v::DBMM}, {p::GainChange, v::GainChange},
        {p::CurveVisible, v::CurveVisible}, {p::Averaging, v::Averaging}, {p::GetDacArray, v::GetDACArray},
        {p::ClearCurvePoints, v::ClearCurvePoints},
    };
    return ids;
}

}  // namespace

platform::Variant MultichannelView::InvokeMember(DispId id, platform::InvokeKind kind, platform::Args& args) {
    const auto it = SingleIds().find(id);
    if (it == SingleIds().end()) throw platform::AutomationError(platform::err::MemberNotSupported);
    // An empty argument list is treated as a bad channel index too. For example, (0, 5.0f) is
    // forwarded as (5.0f), while (1, 5.0f) throws.
    if (args.empty() || args[0].ToInt16() != 0) throw platform::AutomationError(platform::err::InvalidChannelIndex);
    platform::Args rest(args.begin() + 1, args.end());
    // `kind` is passed unchanged, so property gets, puts and method calls all map through the same
    // table.
    return control_->Invoke(it->second, kind, rest);
}

DispId MultichannelView::GetIdOfName(std::string_view name) const {
    if (name == "AddDACPoint") return polyva::id::AddDACPoint;
    // Every other name is refused, even names whose numbers InvokeMember would accept.
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

}  // namespace host
