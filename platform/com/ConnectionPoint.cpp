#include "platform/com/ConnectionPoint.h"

#include "platform/base/CallDoors.h"

namespace platform {

ConnectionPoint::Cookie ConnectionPoint::Connect(Sink sink) {
    const Cookie cookie = next_++;
    connections_.emplace(cookie, signal_.Connect(std::move(sink)));
    return cookie;
}

void ConnectionPoint::Disconnect(Cookie cookie) {
    const auto found = connections_.find(cookie);
    if (found == connections_.end()) return;
    found->second.Disconnect();
    connections_.erase(found);
}

bool ConnectionPoint::Raise(DispId event, Args& args) {
    Dispatch* const owner = owner_;
    const auto hold = owner ? owner->Hold() : nullptr;
    const long owners = owner ? owner->Owners() : 0;
    // The sinks are the host's code: a call they make is a door of its own, and a call
    // around this event whose work they replaced goes no further.
    const EventWatch watch;
    bool whole = false;
    {
        const ApartFromCalls apart;
        whole = signal_.Emit(event, args);
    }
    watch.Check();
    if (!whole) return false;
    return !(owner && owner->LetGoSince(owners));
}

}  // namespace platform
