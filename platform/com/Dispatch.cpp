#include "platform/com/Dispatch.h"

#include "platform/base/CallDoors.h"

namespace platform {

Variant Dispatch::Invoke(DispId id, InvokeKind kind, Args& args) {
    // The object's hold goes last: what the call worked on may be the object's own.
    const auto self = Hold();
    // Counted while the hold keeps the count: the caller's reference, if it holds one.
    const struct Call {
        std::shared_ptr<Counts> counts;
        explicit Call(std::shared_ptr<Counts> c) : counts(std::move(c)) {
            if (counts) ++counts->calls;
        }
        ~Call() {
            if (counts) --counts->calls;
        }
    } call{self ? counts_ : nullptr};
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
    if (!counts_) counts_ = std::make_shared<Counts>();
    ++counts_->holds;
    // The release touches the count and the shared pointer, never the object itself.
    return std::shared_ptr<void>(static_cast<void*>(this),
                                 [self = std::move(self), counts = counts_](void*) mutable {
                                     --counts->holds;
                                     self.reset();
                                 });
}

bool Dispatch::Released() const { return ReleasedBut(0); }

bool Dispatch::LetGoSince(long owners) const {
    return Released() || (Owners() < owners && counts_ && ReleasedBut(counts_->calls));
}

bool Dispatch::ReleasedBut(long callers) const {
    const long owners = Owners();
    return owners > 0 && counts_ && owners <= counts_->holds + callers;
}

}  // namespace platform
