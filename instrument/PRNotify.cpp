#include "instrument/PRNotify.h"

#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"

namespace instrument {

// The notification is the last step: a handler that lets the notifier go ends nothing more.
void PRNotify::Notify(std::int16_t code) {
    if (!m_events.Raise(prnotify_id::Notification, code)) return;
}

platform::Variant PRNotify::InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) {
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

platform::DispId PRNotify::GetIdOfName(std::string_view) const {
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

}  // namespace instrument
