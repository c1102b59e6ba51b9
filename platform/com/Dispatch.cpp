#include "platform/com/Dispatch.h"

#include "platform/base/CallDoors.h"

namespace platform {

Variant Dispatch::Invoke(DispId id, InvokeKind kind, Args& args) {
    // The object's hold goes last: what the call worked on may be the object's own.
    const auto self = Hold();
    const auto work = HoldWork(id);
    if (!work) return InvokeMember(id, kind, args);
    const CallDoor door([this, &work] { return WorkGaveWay(work); });
    try {
        return InvokeMember(id, kind, args);
    } catch (const CallOvertaken& overtaken) {
        // Its work went to a successor inside an event the call raised: the call ends
        // there, and nothing of it reaches what replaced its work.
        if (!door.IsOf(overtaken)) throw;
        return Variant();
    }
}

std::shared_ptr<void> Dispatch::Hold() {
    auto self = weak_from_this().lock();
    if (!self) return nullptr;
    if (!holds_) holds_ = std::make_shared<long>(0);
    ++*holds_;
    // The release touches the count and the shared pointer, never the object itself.
    return std::shared_ptr<void>(static_cast<void*>(this),
                                 [self = std::move(self), holds = holds_](void*) mutable {
                                     --*holds;
                                     self.reset();
                                 });
}

bool Dispatch::Released() const { return ReleasedBut(0); }

bool Dispatch::ReleasedBut(long callers) const {
    const long owners = weak_from_this().use_count();
    return owners > 0 && holds_ && owners <= *holds_ + callers;
}

}  // namespace platform
