#include "display/PolyvaBinding.h"

#include <utility>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

using platform::Args;
using platform::InvokeKind;
using platform::Variant;
namespace id = polyva::id;

struct Target {
    platform::DispId id;
    bool indexed;  // the channel index goes first
};

// The control's number for each member; the few that serve the whole control take no index.
Target TargetOf(AScanMember member) {
    switch (member) {
        case AScanMember::USVelocity: return {id::USVelocity, true};
        case AScanMember::Range: return {id::Range, true};
        case AScanMember::DisplayDelay: return {id::DisplayDelay, true};
        case AScanMember::ProbeDelay: return {id::ProbeDelay, true};
        case AScanMember::DisplayMode: return {id::DisplayMode, true};
        case AScanMember::GateAStart: return {id::GateAStart, true};
        case AScanMember::GateAWidth: return {id::GateAWidth, true};
        case AScanMember::GateAThreshold: return {id::GateAThreshold, true};
        case AScanMember::GateBStart: return {id::GateBStart, true};
        case AScanMember::GateBWidth: return {id::GateBWidth, true};
        case AScanMember::GateBThreshold: return {id::GateBThreshold, true};
        case AScanMember::GateAVisible: return {id::GateAVisible, true};
        case AScanMember::GateBVisible: return {id::GateBVisible, true};
        case AScanMember::MeasMode: return {id::MeasMode, true};
        case AScanMember::ProbeAngle: return {id::ProbeAngle, true};
        case AScanMember::DACMode: return {id::DACMode, true};
        case AScanMember::CurveMode: return {id::CurveMode, true};
        case AScanMember::HighFFT: return {id::HighFFT, true};
        case AScanMember::LowFFT: return {id::LowFFT, true};
        case AScanMember::Reject: return {id::Reject, true};
        case AScanMember::Averaging: return {id::Averaging, true};
        case AScanMember::GainChange: return {id::GainChange, true};
        case AScanMember::StartOperation: return {id::StartOperation, false};
        case AScanMember::GetMeasurement: return {id::GetMeasurement, true};
        case AScanMember::AddDACPoint: return {id::AddDACPoint, true};
        case AScanMember::DelDACPoint: return {id::DelDACPoint, true};
        case AScanMember::SetCurveMileStones: return {id::SetCurveMileStones, true};
        case AScanMember::Freeze: return {id::Freeze, true};
        case AScanMember::UnFreeze: return {id::UnFreeze, true};
        case AScanMember::IsFFTPossible: return {id::IsFFTPossible, true};
        case AScanMember::GetAScanPoints: return {id::GetAScanPoints, true};
        case AScanMember::GetFFT: return {id::GetFFT, true};
        case AScanMember::GetAveragedAScan: break;  // the control has no averaged trace
        case AScanMember::GetFFTMark: return {id::GetFFTMark, true};
        case AScanMember::SetAScanPoints: return {id::SetAScanPoints, true};
        case AScanMember::SetFFTValues: return {id::SetFFTValues, true};
        case AScanMember::SetFFTMarks: return {id::SetFFTMarks, true};
        case AScanMember::ShowFFTSignal: return {id::ShowFFTSignal, false};
        case AScanMember::GetDacArray: return {id::GetDacArray, true};
        case AScanMember::CurveVisible: return {id::CurveVisible, true};
        case AScanMember::SetCurvature: return {id::SetCurvature, true};
        case AScanMember::FreezePeak: return {id::FreezePeak, true};
        case AScanMember::TOFDMode: return {id::TOFDMode, true};
        case AScanMember::DBMM: return {id::DBMM, true};
        case AScanMember::ClearCurvePoints: return {id::ClearCurvePoints, true};
    }
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

}  // namespace

PolyvaBinding::PolyvaBinding(platform::DispatchPtr control, IndexFn index)
    : AScanBinding(std::move(control)), index_(std::move(index)) {}

bool PolyvaBinding::Accepts(platform::Dispatch& control) { return PlacesAt(control, "AddDACPoint", id::AddDACPoint); }

Variant PolyvaBinding::Invoke(AScanMember member, InvokeKind kind, Args args) {
    const Target target = TargetOf(member);
    if (target.indexed) {
        current_ = index_();
        args.insert(args.begin(), Variant::Ref(current_));
    }
    return Control()->Invoke(target.id, kind, args);
}

void PolyvaBinding::OnEvent(platform::DispId event, Args& args) {
    const CurveEvents& events = Events();
    if (event == polyva::event::DBMMChange && args.size() >= 3) {
        if (args[0].ToInt16() == index_() && events.dbmmChange) events.dbmmChange(args[1].ToInt16(), args[2]);
    } else if (event == polyva::event::DBMMCancelled && args.size() >= 2) {
        if (args[0].ToInt16() == index_() && events.dbmmCancelled) events.dbmmCancelled(args[1]);
    }
}

}  // namespace display
