// The events of a source object, by number: a host connects a sink, gets a cookie back,
// and disconnects by that cookie. Sinks answer through by-reference arguments.
//   auto cookie = events.Connect([](DispId id, Args& a) { if (id == 8) a[0].Assign(6.0f); });
//   float gain = 0;  events.Raise(8, Variant::Ref(gain));   events.Disconnect(cookie);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/base/Signal.h"
#include "platform/com/Dispatch.h"

namespace platform {

// Raise calls every sink before it returns, in connection order. Sinks may raise, connect
// or disconnect (themselves too) meanwhile; a sink dropped during a raise is not called
// afterwards, one connected during it is first called by the next raise. Single-threaded:
// the user-interface thread raises and connects.
// A sink may release the object that raises: the object given as owner is held for the
// length of each raise, and Raise answers whether it outlives the event.
class ConnectionPoint {
public:
    using Cookie = std::uint32_t;  // never 0
    using Sink = std::function<void(DispId event, Args& args)>;

    ConnectionPoint() = default;
    // `owner` holds this connection point as a member.
    explicit ConnectionPoint(Dispatch& owner) : owner_(&owner) {}

    Cookie Connect(Sink sink);
    // A listener's sink: each call holds `keeper` (the listener, or what owns it), so that
    // another sink, or a handler of an event the sink raises, may release it meanwhile.
    Cookie Connect(std::weak_ptr<void> keeper, Sink sink) { return Connect(Sink(Held(std::move(keeper), std::move(sink)))); }
    // An unknown or already disconnected cookie is ignored.
    void Disconnect(Cookie cookie);
    bool HasSinks() const { return signal_.HasHandlers(); }

    // False when the event ended the owner: a sink released it (it goes as the raise
    // returns) or destroyed it. The caller then touches nothing of the owner.
    [[nodiscard]] bool Raise(DispId event, Args& args);
    template <class... A>
    [[nodiscard]] bool Raise(DispId event, A&&... args) {
        Args list{Variant(std::forward<A>(args))...};
        return Raise(event, list);
    }

private:
    Dispatch* owner_ = nullptr;
    Signal<DispId, Args&> signal_;
    std::map<Cookie, Connection> connections_;
    Cookie next_ = 1;
};

}  // namespace platform
