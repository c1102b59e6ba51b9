#include "instrument/PRNotify.h"

#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"

namespace instrument {

void PRNotify::Notify(std::int16_t code) { m_events.Raise(prnotify_id::Notification, code); }

platform::Variant PRNotify::InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) {
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

platform::DispId PRNotify::GetIdOfName(std::string_view) const {
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

}  // namespace instrument
