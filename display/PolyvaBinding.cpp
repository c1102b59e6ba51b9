/*
 * Forwards each A-scan member to a multichannel control by its number there. For a member that
 * concerns one channel, it inserts the channel index by reference as the first argument. Curve
 * events are passed on only when their first argument matches this channel's index.
 */
#include "display/PolyvaBinding.h"

#include <utility>

#include "controls/multiascan/ids/AScanControlIds.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

using platform::Args;
using platform::InvokeKind;
using platform::Variant;
}  // namespace

PolyvaBinding::PolyvaBinding(platform::DispatchPtr control, IndexFn index)
    : AScanBinding(std::move(control)), index_(std::move(index)) {}

bool PolyvaBinding::Accepts(platform::Dispatch& control) { return PlacesAt(control, "AddDACPoint", polyva::id::AddDACPoint); }

Variant PolyvaBinding::Invoke(AScanMember member, InvokeKind kind, Args args) {
    const ascanids::Number target = ascanids::NumberOf(ascanids::Control::Multichannel, member);
    // A member with no number on this control, id 0, is refused before anything is sent.
    if (target.id == 0) throw platform::AutomationError(platform::err::MemberNotSupported);
    if (target.indexed) {
        // The index is read at each call into `current_`, because the reference passed must stay
        // valid while the control runs the call.
        current_ = index_();
        args.insert(args.begin(), Variant::Ref(current_));
    }
    return Control()->Invoke(target.id, kind, args);
}

void PolyvaBinding::OnEvent(platform::DispId event, Args& args) {
    const CurveEvents& events = Events();
    // Events with too few arguments, events for another index, and events with no handler set are
    // dropped.
    if (event == polyva::event::DBMMChange && args.size() >= 3) {
        if (args[0].ToInt16() == index_() && events.dbmmChange) events.dbmmChange(args[1].ToInt16(), args[2]);
    } else if (event == polyva::event::DBMMCancelled && args.size() >= 2) {
        if (args[0].ToInt16() == index_() && events.dbmmCancelled) events.dbmmCancelled(args[1]);
    }
}

}  // namespace display
