// A synchronous event: Emit calls every connected handler before it returns, in
// connection order. Handlers may emit again, connect, or disconnect any handler
// (themselves included) while the event runs; a handler disconnected during an
// emission is not called afterwards.
//   Signal<int> changed;
//   Connection c = changed.Connect([](int v) { ... });
//   changed.Emit(3);  c.Disconnect();
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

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

    Connection Connect(Handler handler) {
        auto slot = std::make_shared<Slot>(std::move(handler));
        slots_.push_back(slot);
        return Connection(slot);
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
    template <typename... A>
    void Emit(A&&... args) {
        // Iterate over a snapshot: handlers may change the list while they run.
        const auto snapshot = slots_;
        for (const auto& s : snapshot) {
            if (s->connected) s->handler(std::forward<A>(args)...);
        }
        std::erase_if(slots_, [](const auto& s) { return !s->connected; });
    }

private:
    struct Slot : detail::SlotBase {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace platform
