/*
 * Serves byte and word port accesses with inb, outb, inw and outw, but only inside the port ranges
 * that ioperm granted; this code is built on x86 only. Open checks the ranges, grants them to the
 * calling thread and builds the bus. The constructor marks every port of the ranges in a bitset
 * and takes a unique id. Each access passes through Reachable, which rejects ports outside the
 * bitset and, on a thread's first access to this bus, requests the ranges for that thread, caching
 * the result in a thread-local record keyed by bus id.
 */
#include "platform/portio/RealPortBus.h"

#if defined(PLATFORM_PORTIO_REAL_PORTS)

#include <sys/io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/base/SystemReason.h"

namespace platform::portio {
namespace {

// Ids start at 1, so the busId of 0 in a new thread's ThreadGrant never matches any bus.
constinit std::atomic<std::uint64_t> g_nextId{1};

std::string Describe(const PortRange& r) {
    char text[48];
    // For example, {0x240, 16} is printed as "0x240, 16".
    std::snprintf(text, sizeof text, "0x%X, %u", static_cast<unsigned>(r.first), static_cast<unsigned>(r.count));
    return text;
}

// Grants the calling thread access to every range, or none of them.
[[nodiscard]] bool Grant(const std::vector<PortRange>& ranges, std::string* error) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ioperm(ranges[i].first, ranges[i].count, 1) != 0) {
            // errno is read at once, before the calls below can change it.
            const int code = errno;
            if (error) *error = "ioperm(" + Describe(ranges[i]) + "): " + platform::SystemReason(code);
            // The ranges before i were already granted and are revoked here, so the thread holds
            // either all of the ranges or none.
            for (std::size_t j = 0; j < i; ++j) (void)ioperm(ranges[j].first, ranges[j].count, 0);
            return false;
        }
    }
    return true;
}

// The kernel keeps port permissions per thread, and threads started before the
// bus was opened lack them; each thread asks for itself on its first access.
struct ThreadGrant {
    std::uint64_t busId = 0;
    bool granted = false;
};
thread_local ThreadGrant t_grant;

}  // namespace

RealPortBusOpen RealPortBus::Open(const std::vector<PortRange>& ranges) {
    if (ranges.empty()) return {nullptr, "no port ranges given"};
    for (const auto& r : ranges) {
        // Because first is at most 0xFFFF, 0x10000u - first is at least 1 and cannot wrap; for
        // {0xFFF0, 0x11} the limit is 0x10, so the range is refused.
        if (r.count == 0 || r.count > 0x10000u - r.first) return {nullptr, "invalid port range " + Describe(r)};
    }
    std::string error;
    if (!Grant(ranges, &error)) return {nullptr, std::move(error)};
    std::shared_ptr<RealPortBus> bus(new RealPortBus(ranges));
    // The opening thread has just been granted the ranges, so its cache is marked to stop its
    // first access from asking again.
    t_grant = {bus->id_, true};
    return {std::move(bus), {}};
}

RealPortBus::RealPortBus(std::vector<PortRange> ranges)
    : id_(g_nextId.fetch_add(1, std::memory_order_relaxed)), ranges_(std::move(ranges)) {
    for (const auto& r : ranges_) {
        // p is 32-bit, so the bound first + count can reach 0x10000 without wrapping; for example,
        // {0xFFFF, 1} sets only bit 0xFFFF.
        for (std::uint32_t p = r.first; p < r.first + r.count; ++p) allowed_.set(p);
    }
}

bool RealPortBus::Reachable(std::uint16_t port, Span span) const {
    if (!allowed_.test(port)) return false;
    // A word access touches port and port + 1, and 0xFFFF has no port after it.
    if (span == Span::Word && (port == 0xFFFF || !allowed_.test(port + 1u))) return false;
    // A refusal is cached as well, so a thread that was refused is not asked again for this bus.
    if (t_grant.busId != id_) t_grant = {id_, Grant(ranges_, nullptr)};
    return t_grant.granted;
}

std::uint8_t RealPortBus::ReadByte(std::uint16_t port) {
    return Reachable(port, Span::Byte) ? inb(port) : 0xFF;
}

void RealPortBus::WriteByte(std::uint16_t port, std::uint8_t value) {
    if (Reachable(port, Span::Byte)) outb(value, port);
}

std::uint16_t RealPortBus::ReadWord(std::uint16_t port) {
    return Reachable(port, Span::Word) ? inw(port) : 0xFFFF;
}

void RealPortBus::WriteWord(std::uint16_t port, std::uint16_t value) {
    if (Reachable(port, Span::Word)) outw(value, port);
}

void RealPortBus::ReadWords(std::uint16_t port, std::span<std::uint16_t> words) {
    if (!Reachable(port, Span::Word)) {
        std::fill(words.begin(), words.end(), std::uint16_t{0xFFFF});
        return;
    }
    for (auto& word : words) word = inw(port);
}

}  // namespace platform::portio

#endif
