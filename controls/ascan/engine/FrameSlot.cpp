/*
 * Keeps the latest frame behind a mutex and stamps each one with a rising sequence. The ready
 * handler is copied under the lock and called after the lock is released.
 */
#include "controls/ascan/engine/FrameSlot.h"

#include <utility>

namespace controls::ascan {

void FrameSlot::SetReadyHandler(ReadyHandler handler) {
    // The handler is wrapped outside the lock. An empty handler clears the slot.
    auto shared = handler ? std::make_shared<const ReadyHandler>(std::move(handler)) : nullptr;
    std::lock_guard lock(mutex_);
    handler_ = std::move(shared);
}

void FrameSlot::Publish(AScanFrame frame) {
    std::shared_ptr<const ReadyHandler> handler;
    {
        std::lock_guard lock(mutex_);
        frame.sequence = ++sequence_;
        latest_ = std::make_shared<const AScanFrame>(std::move(frame));
        handler = handler_;
    }
    // Because the lock is already released, the handler may call Latest. A handler replaced
    // meanwhile still runs from its own copy.
    if (handler) (*handler)();
}

std::shared_ptr<const AScanFrame> FrameSlot::Latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

}  // namespace controls::ascan
