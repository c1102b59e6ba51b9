// An object callable by dispatch number: the late-bound face of every automation object
// and control. Arguments go in declared order; a put's value comes last.
//   ctl->Put(2, 100.0f);                       // Range = 100
//   float r = 0;  std::int32_t e = 0;
//   ctl->Call(29, std::int16_t{1}, Variant::Ref(r), Variant::Ref(e));  // answers in r and e
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/Variant.h"

namespace platform {

class ConnectionPoint;
namespace com {
class ClassFactory;
}

using DispId = std::int32_t;
using Args = std::vector<Variant>;

enum class InvokeKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

// Objects live in shared pointers (Variant holds them as DispatchPtr); a host may drop
// its last one inside an event the object raises, so the object can hold itself.
class Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    Dispatch() = default;
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
    virtual ~Dispatch() = default;

    // Calls member `id`. By-reference arguments (Variant::Ref) are written back through
    // their references. An unknown number, or a kind the member lacks, raises
    // MemberNotSupported (438); a wrong argument count raises WrongArgumentCount (450);
    // omitted trailing optional arguments arrive as Variant::Missing().
    // Every call holds the object and what it works on (HoldWork) until it returns: a
    // host's handler of an event raised inside it may release the object or replace what
    // it works on, and the call goes on with what it started with. The objects go then.
    // A call whose work the handler replaced (WorkGaveWay) goes no further after that
    // event and returns Empty.
    Variant Invoke(DispId id, InvokeKind kind, Args& args);

    // Case-insensitive; MemberNotSupported (438) when no member has that name.
    virtual DispId GetIdOfName(std::string_view name) const = 0;

    // The source of the object's events, or nullptr when it raises none.
    virtual ConnectionPoint* Events() { return nullptr; }

    // Keeps the object alive for the length of a call that a host's handler may end by
    // releasing it; null when no shared pointer owns the object. User-interface thread.
    std::shared_ptr<void> Hold();
    // Only Hold()s keep the object: its owners let it go, and it goes with the last hold.
    // Code that ran an event under a hold touches nothing more of the object then.
    bool Released() const;
    // The references to the object now, taken under a hold before an event: LetGoSince
    // compares them after it.
    long Owners() const { return weak_from_this().use_count(); }
    // Whether the event that ran since `owners` let the object go: Released(), or a
    // reference fell and no more are left than the holds and one for each host call
    // under way (a host holds its reference while it calls, and that one goes as the
    // call returns). Code that raised the event touches nothing more of the object then.
    bool LetGoSince(long owners) const;

    // Shorthands over Invoke; arguments become Variants in the order given.
    template <class... A>
    Variant Get(DispId id, A&&... index) {
        return InvokeWith(id, InvokeKind::PropertyGet, std::forward<A>(index)...);
    }
    template <class... A>
    void Put(DispId id, A&&... indexThenValue) {
        static_assert(sizeof...(A) > 0, "a put needs its value");
        InvokeWith(id, InvokeKind::PropertyPut, std::forward<A>(indexThenValue)...);
    }
    template <class... A>
    void PutRef(DispId id, A&&... indexThenObject) {
        static_assert(sizeof...(A) > 0, "a put needs its value");
        InvokeWith(id, InvokeKind::PropertyPutRef, std::forward<A>(indexThenObject)...);
    }
    template <class... A>
    Variant Call(DispId id, A&&... args) {
        return InvokeWith(id, InvokeKind::Method, std::forward<A>(args)...);
    }

    template <class... A>
    Variant GetByName(std::string_view name, A&&... index) {
        return Get(GetIdOfName(name), std::forward<A>(index)...);
    }
    template <class... A>
    void PutByName(std::string_view name, A&&... indexThenValue) {
        Put(GetIdOfName(name), std::forward<A>(indexThenValue)...);
    }
    template <class... A>
    void PutRefByName(std::string_view name, A&&... indexThenObject) {
        PutRef(GetIdOfName(name), std::forward<A>(indexThenObject)...);
    }
    template <class... A>
    Variant CallByName(std::string_view name, A&&... args) {
        return Call(GetIdOfName(name), std::forward<A>(args)...);
    }

protected:
    // The member itself, as Invoke describes it.
    virtual Variant InvokeMember(DispId id, InvokeKind kind, Args& args) = 0;
    // What a call of `member` works on besides the object and its members, when the
    // object may let it go while the call runs (its current channel, its engine); null
    // for nothing, as for a member that replaces it.
    virtual std::shared_ptr<void> HoldWork(DispId /*member*/) { return nullptr; }
    // True once the object no longer works on `work` (what HoldWork gave): a handler
    // replaced it. Asked around every event raised inside the call.
    virtual bool WorkGaveWay(const std::shared_ptr<void>& /*work*/) const { return false; }

private:
    friend class com::ClassFactory;

    // Hold()s alive, and the host's calls under way (Invoke) while a hold keeps the
    // object. Apart from the object: a widget's form may delete it under a hold.
    struct Counts {
        long holds = 0;
        long calls = 0;
    };
    std::shared_ptr<Counts> counts_;
    // Set by the class object that made the object: its library's count of live
    // instances, which the object leaves as it goes, whoever let it go last.
    std::shared_ptr<void> liveInstance_;

    bool ReleasedBut(long callers) const;

    template <class... A>
    Variant InvokeWith(DispId id, InvokeKind kind, A&&... args) {
        Args list{Variant(std::forward<A>(args))...};
        return Invoke(id, kind, list);
    }
};

}  // namespace platform
