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
class ConnectionPoint {
public:
    using Cookie = std::uint32_t;  // never 0
    using Sink = std::function<void(DispId event, Args& args)>;

    Cookie Connect(Sink sink);
    // An unknown or already disconnected cookie is ignored.
    void Disconnect(Cookie cookie);
    bool HasSinks() const { return signal_.HasHandlers(); }

    void Raise(DispId event, Args& args);
    template <class... A>
    void Raise(DispId event, A&&... args) {
        Args list{Variant(std::forward<A>(args))...};
        Raise(event, list);
    }

private:
    Signal<DispId, Args&> signal_;
    std::map<Cookie, Connection> connections_;
    Cookie next_ = 1;
};

}  // namespace platform
