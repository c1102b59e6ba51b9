/*
 * Maps the display part's A-scan members to the single-channel control's own dispatch numbers and
 * passes the caller's arguments through unchanged, with no channel index added. IdOf turns each
 * member into a number, and Invoke uses it to call the control. OnEvent hands the control's two
 * dB/mm events to the curve callbacks the display part registered, with no channel check.
 */
#include "singlechannel/MonelaBinding.h"

#include "controls/multiascan/ids/AScanControlIds.h"
#include "platform/com/AutomationError.h"

namespace singlechannel {

namespace {
using display::AScanMember;
using platform::Args;
using platform::InvokeKind;
using platform::Variant;
}  // namespace

bool MonelaBinding::Accepts(platform::Dispatch& control) { return PlacesAt(control, "AddDACPoint", vistel::id::AddDACPoint); }

platform::DispId MonelaBinding::IdOf(AScanMember member) {
    const platform::DispId id = ascanids::NumberOf(ascanids::Control::Single, member).id;
    // A number of 0 means the single-channel table has no entry for this member, so the call is
    // refused with MemberNotSupported instead of reaching the control.
    if (id == 0) throw platform::AutomationError(platform::err::MemberNotSupported);
    return id;
}

Variant MonelaBinding::Invoke(AScanMember member, InvokeKind kind, Args args) {
    return Control()->Invoke(IdOf(member), kind, args);
}

void MonelaBinding::OnEvent(platform::DispId event, Args& args) {
    const display::CurveEvents& events = Events();
    // The argument count is checked before indexing, so a short event is ignored. An event is also
    // ignored when no callback is set.
    if (event == vistel::event::DBMMChange && args.size() >= 2) {
        if (events.dbmmChange) events.dbmmChange(args[0].ToInt16(), args[1]);
    } else if (event == vistel::event::DBMMCancelled && !args.empty()) {
        if (events.dbmmCancelled) events.dbmmCancelled(args[0]);
    }
}

}  // namespace singlechannel
