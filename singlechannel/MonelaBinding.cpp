#include "singlechannel/MonelaBinding.h"

#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/AutomationError.h"

namespace singlechannel {

namespace {
using display::AScanMember;
using platform::Args;
using platform::InvokeKind;
using platform::Variant;
namespace id = vistel::id;
}  // namespace

bool MonelaBinding::Accepts(platform::Dispatch& control) { return PlacesAt(control, "AddDACPoint", id::AddDACPoint); }

platform::DispId MonelaBinding::IdOf(AScanMember member) {
    switch (member) {
        case AScanMember::USVelocity: return id::USVelocity;
        case AScanMember::Range: return id::Range;
        case AScanMember::DisplayDelay: return id::DisplayDelay;
        case AScanMember::ProbeDelay: return id::ProbeDelay;
        case AScanMember::DisplayMode: return id::DisplayMode;
        case AScanMember::GateAStart: return id::GateAStart;
        case AScanMember::GateAWidth: return id::GateAWidth;
        case AScanMember::GateAThreshold: return id::GateAThreshold;
        case AScanMember::GateBStart: return id::GateBStart;
        case AScanMember::GateBWidth: return id::GateBWidth;
        case AScanMember::GateBThreshold: return id::GateBThreshold;
        case AScanMember::GateAVisible: return id::GateAVisible;
        case AScanMember::GateBVisible: return id::GateBVisible;
        case AScanMember::MeasMode: return id::MeasMode;
        case AScanMember::ProbeAngle: return id::ProbeAngle;
        case AScanMember::DACMode: return id::DACMode;
        case AScanMember::CurveMode: return id::CurveMode;
        case AScanMember::HighFFT: return id::HighFFT;
        case AScanMember::LowFFT: return id::LowFFT;
        case AScanMember::Reject: return id::Reject;
        case AScanMember::Averaging: return id::Averaging;
        case AScanMember::GainChange: return id::GainChange;
        case AScanMember::StartOperation: return id::StartOperation;
        case AScanMember::GetMeasurement: return id::GetMeasurement;
        case AScanMember::AddDACPoint: return id::AddDACPoint;
        case AScanMember::DelDACPoint: return id::DelDACPoint;
        case AScanMember::SetCurveMileStones: return id::SetCurveMileStones;
        case AScanMember::Freeze: return id::Freeze;
        case AScanMember::UnFreeze: return id::Unfreeze;
        case AScanMember::IsFFTPossible: return id::IsFFTPossible;
        case AScanMember::GetAScanPoints: return id::GetAScanPoints;
        case AScanMember::GetFFT: return id::GetFFT;
        case AScanMember::GetAveragedAScan: return id::GetAveragedAScan;
        case AScanMember::GetFFTMark: return id::GetFFTMark;
        case AScanMember::SetAScanPoints: return id::SetAScanPoints;
        case AScanMember::SetFFTValues: return id::SetFFTValues;
        case AScanMember::SetFFTMarks: return id::SetFFTMarks;
        case AScanMember::ShowFFTSignal: return id::ShowFFTSignal;
        case AScanMember::GetDacArray: return id::GetDACArray;
        case AScanMember::CurveVisible: return id::CurveVisible;
        case AScanMember::SetCurvature: return id::SetCurvature;
        case AScanMember::FreezePeak: return id::FreezePeak;
        case AScanMember::TOFDMode: return id::TOFDMode;
        case AScanMember::DBMM: return id::DBMM;
        case AScanMember::ClearCurvePoints: return id::ClearCurvePoints;
    }
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

Variant MonelaBinding::Invoke(AScanMember member, InvokeKind kind, Args args) {
    return Control()->Invoke(IdOf(member), kind, args);
}

void MonelaBinding::OnEvent(platform::DispId event, Args& args) {
    const display::CurveEvents& events = Events();
    if (event == vistel::event::DBMMChange && args.size() >= 2) {
        if (events.dbmmChange) events.dbmmChange(args[0].ToInt16(), args[1]);
    } else if (event == vistel::event::DBMMCancelled && !args.empty()) {
        if (events.dbmmCancelled) events.dbmmCancelled(args[0]);
    }
}

}  // namespace singlechannel
