// A synchronous event: Emit calls every connected handler before it returns, in
// connection order. Handlers may emit again, connect, or disconnect any handler
// (themselves included) while the event runs; a handler disconnected during an
// emission is not called afterwards. A handler may even destroy the signal (its owner
// released inside its own event): Emit then calls no further handler, touches nothing
// of the signal and answers false.
//   Signal<int> changed;
//   Connection c = changed.Connect([](int v) { ... });
//   changed.Emit(3);  c.Disconnect();
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A handler that holds what its code uses for each call: `keeper` (the listener, or the
// object that owns it) is taken before the call and let go after it returns, so that
// another handler of the same event may release it meanwhile. A keeper already gone
// means the listener is ending: the call is skipped. An empty keeper (an object no
// shared pointer owns) holds nothing.
template <typename F>
auto Held(std::weak_ptr<void> keeper, F handler) {
    const bool owned = keeper.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(keeper);
    return [keeper = std::move(keeper), owned, handler = std::move(handler)](auto&&... args) {
        const std::shared_ptr<void> hold = keeper.lock();
        if (owned && !hold) return;
        handler(std::forward<decltype(args)>(args)...);
    };
}

namespace detail {
struct SlotBase {
    bool connected = true;
    virtual ~SlotBase() = default;
};
}  // namespace detail

// Handle of one connection. Disconnecting twice, or after the signal is gone, is harmless.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    void Disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
        slot_.reset();
    }
    bool Connected() const {
        auto s = slot_.lock();
        return s && s->connected;
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.Disconnect();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.Disconnect(); }
    void Disconnect() { c_.Disconnect(); }

private:
    Connection c_;
};

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal& other) : slots_(other.slots_) {}
    Signal& operator=(const Signal& other) {
        slots_ = other.slots_;
        return *this;
    }
    ~Signal() {
        if (ended_) *ended_ = true;
    }

    Connection Connect(Handler handler) {
        auto slot = std::make_shared<Slot>(std::move(handler));
        slots_.push_back(slot);
        return Connection(slot);
    }
    // A listener's connection: each call holds `keeper`, as Held does.
    Connection Connect(std::weak_ptr<void> keeper, Handler handler) {
        return Connect(Handler(Held(std::move(keeper), std::move(handler))));
    }

    void DisconnectAll() {
        for (auto& s : slots_) s->connected = false;
        slots_.clear();
    }

    bool HasHandlers() const {
        for (auto& s : slots_)
            if (s->connected) return true;
        return false;
    }

    // Arguments are passed on as given, so a handler can answer through a reference.
    // False when a handler destroyed the signal; the caller then leaves its owner alone.
    template <typename... A>
    bool Emit(A&&... args) {
        // The innermost running Emit hears of the destruction and passes it outwards,
        // also when a handler's exception leaves it.
        bool ended = false;
        const EmitMark mark(*this, ended);
        // Iterate over a snapshot: handlers may change the list while they run.
        const auto snapshot = slots_;
        for (const auto& s : snapshot) {
            if (s->connected) s->handler(std::forward<A>(args)...);
            if (ended) return false;
        }
        std::erase_if(slots_, [](const auto& s) { return !s->connected; });
        return true;
    }

private:
    struct Slot : detail::SlotBase {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
    };
    // Marks a running Emit: the destructor of the signal sets its flag.
    class EmitMark {
    public:
        EmitMark(Signal& signal, bool& ended)
            : signal_(signal), ended_(ended), outer_(std::exchange(signal.ended_, &ended)) {}
        EmitMark(const EmitMark&) = delete;
        EmitMark& operator=(const EmitMark&) = delete;
        ~EmitMark() {
            if (!ended_) {
                signal_.ended_ = outer_;
            } else if (outer_) {
                *outer_ = true;
            }
        }

    private:
        Signal& signal_;
        bool& ended_;
        bool* outer_;
    };

    std::vector<std::shared_ptr<Slot>> slots_;
    bool* ended_ = nullptr;  // the innermost running Emit's flag; a copy starts without one
};

}  // namespace platform
