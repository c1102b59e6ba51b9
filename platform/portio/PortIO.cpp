#include "platform/portio/PortIO.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/portio/EmptyBus.h"

namespace platform::portio {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<PortBus> bus = std::make_shared<EmptyBus>();  // guarded by mutex
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

// Bumped on every switch; a thread refreshes its cached bus when it sees a new value.
// Starts at 1 so that a fresh thread cache (0) is always stale.
constinit std::atomic<std::uint64_t> g_generation{1};

struct ThreadCache {
    std::uint64_t generation = 0;
    std::shared_ptr<PortBus> bus;
};

// The hot path is one acquire load and a thread-local compare; a shared atomic
// shared_ptr would make every sample read of every worker contend on one lock.
PortBus& Bus() {
    thread_local ThreadCache cache;
    if (cache.generation != g_generation.load(std::memory_order_acquire)) {
        Installed& installed = TheInstalled();
        std::lock_guard lock(installed.mutex);
        cache.bus = installed.bus;
        cache.generation = g_generation.load(std::memory_order_relaxed);
    }
    return *cache.bus;
}

std::uint16_t Address(std::uint32_t port) { return static_cast<std::uint16_t>(port & 0xFFFF); }

}  // namespace

std::uint16_t Inport(std::uint32_t port) { return Bus().ReadByte(Address(port)); }

void Outp(std::uint32_t port, std::uint32_t value) {
    Bus().WriteByte(Address(port), static_cast<std::uint8_t>(value & 0xFF));
}

std::uint16_t InportWord(std::uint32_t port) { return Bus().ReadWord(Address(port)); }

void InportWords(std::uint32_t port, std::span<std::uint16_t> words) {
    if (!words.empty()) Bus().ReadWords(Address(port), words);
}

void OutpWord(std::uint32_t port, std::uint16_t value) { Bus().WriteWord(Address(port), value); }

void SetPortBus(std::shared_ptr<PortBus> bus) {
    if (!bus) bus = std::make_shared<EmptyBus>();
    Installed& installed = TheInstalled();
    std::shared_ptr<PortBus> previous;
    {
        std::lock_guard lock(installed.mutex);
        previous = std::exchange(installed.bus, std::move(bus));
        g_generation.fetch_add(1, std::memory_order_release);
    }
    // `previous` is released here, outside the lock, in case its destructor is slow.
}

std::shared_ptr<PortBus> CurrentPortBus() {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    return installed.bus;
}

}  // namespace platform::portio
