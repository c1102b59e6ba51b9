#include "platform/com/server/ClassFactory.h"

#include <utility>

namespace platform::com {

ClassFactory::ClassFactory(Creator create, std::shared_ptr<std::atomic<int>> live)
    : create_(std::move(create)), live_(std::move(live)) {}

namespace {

// One live instance in its library's count, for as long as the instance keeps it.
class LiveInstance {
public:
    explicit LiveInstance(std::shared_ptr<std::atomic<int>> live) : live_(std::move(live)) { ++*live_; }
    ~LiveInstance() { --*live_; }
    LiveInstance(const LiveInstance&) = delete;
    LiveInstance& operator=(const LiveInstance&) = delete;

private:
    std::shared_ptr<std::atomic<int>> live_;
};

}  // namespace

DispatchPtr ClassFactory::CreateInstance() const {
    DispatchPtr object = create_();
    if (!object) return nullptr;
    // The caller gets the object's own shared pointer, never one of its own around it:
    // the object counts every reference a host holds, and sees a host let it go inside an
    // event however many copies the host kept while it called. The count of live
    // instances goes with the object itself.
    if (!object->liveInstance_) object->liveInstance_ = std::make_shared<LiveInstance>(live_);
    return object;
}

}  // namespace platform::com
