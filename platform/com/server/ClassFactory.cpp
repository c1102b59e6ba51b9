#include "platform/com/server/ClassFactory.h"

#include <utility>

namespace platform::com {

ClassFactory::ClassFactory(Creator create, std::shared_ptr<std::atomic<int>> live)
    : create_(std::move(create)), live_(std::move(live)) {}

DispatchPtr ClassFactory::CreateInstance() const {
    DispatchPtr object = create_();
    if (!object) return nullptr;
    // The caller's handle keeps the instance alive and counts it until the last copy goes.
    ++*live_;
    Dispatch* raw = object.get();
    return DispatchPtr(raw, [object = std::move(object), live = live_](Dispatch*) mutable {
        object.reset();
        --*live;
    });
}

}  // namespace platform::com
