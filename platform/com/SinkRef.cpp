/*
 * Pairs a held object with one event connection, disconnecting and dropping any earlier one before
 * taking the next.
 */
#include "platform/com/SinkRef.h"

#include <utility>

namespace platform {

void SinkRef::Hold(platform::DispatchPtr object, std::weak_ptr<void> keeper, platform::ConnectionPoint::Sink sink) {
    Release();
    object_ = std::move(object);
    if (!object_) return;
    if (auto* events = object_->Events()) cookie_ = events->Connect(std::move(keeper), std::move(sink));
}

void SinkRef::Release() {
    if (object_ && cookie_ != 0) {
        if (auto* events = object_->Events()) events->Disconnect(cookie_);
    }
    // Cleared even when no connection existed, so a second Release does nothing.
    cookie_ = 0;
    object_.reset();
}

}  // namespace platform
