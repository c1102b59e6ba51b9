#include "platform/com/ConnectionPoint.h"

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
    if (!signal_.Emit(event, args)) return false;
    return !(owner && owner->Released());
}

}  // namespace platform
