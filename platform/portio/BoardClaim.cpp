/*
 * Keeps one process-wide table with a slot for each 16-bit port, naming the claim that holds that
 * port. Every read or change of the table takes its one mutex. Make writes the new claim into
 * every slot of its ranges, over older holders, and Release clears only the slots that still name
 * this claim, so a port taken over never goes back to an earlier claim. Held, Holds and Superseded
 * compare slots with the claim, and Outp writes to the bus only when Holds is true.
 */
#include "platform/portio/BoardClaim.h"

#include <array>
#include <mutex>
#include <utility>

#include "platform/portio/PortIO.h"

namespace platform::portio {
namespace {

// Port -> holding claim, for the whole 16-bit bus. Claims clear their entries before
// they go, so an entry never names a freed claim.
struct Holders {
    std::mutex mutex;
    // 65536 slots cover every 16-bit port; all start as nullptr.
    std::array<const BoardClaim*, 0x10000> port{};  // guarded by mutex
};

Holders& TheHolders() {
    static Holders holders;
    return holders;
}

// Keeps the low 16 bits: port 0x10320 looks up slot 0x0320.
std::uint16_t Address(std::uint32_t port) { return static_cast<std::uint16_t>(port & 0xFFFF); }

}  // namespace

std::shared_ptr<BoardClaim> BoardClaim::Make(const std::vector<PortRange>& ranges, const void* owner) {
    std::shared_ptr<BoardClaim> claim(new BoardClaim(ranges, owner));
    Holders& holders = TheHolders();
    std::lock_guard lock(holders.mutex);
    for (const PortRange& range : claim->ranges_)
        for (std::uint32_t p = range.first; p <= range.last; ++p) holders.port[p] = claim.get();
    return claim;
}

BoardClaim::~BoardClaim() { Release(); }

bool BoardClaim::Held() const {
    // A released claim has no ranges and is never held, even though the loop below would pass over
    // nothing.
    if (ranges_.empty()) return false;
    Holders& holders = TheHolders();
    std::lock_guard lock(holders.mutex);
    for (const PortRange& range : ranges_)
        for (std::uint32_t p = range.first; p <= range.last; ++p)
            if (holders.port[p] != this) return false;
    return true;
}

bool BoardClaim::Holds(std::uint32_t port) const {
    Holders& holders = TheHolders();
    std::lock_guard lock(holders.mutex);
    return holders.port[Address(port)] == this;
}

void BoardClaim::Outp(std::uint32_t port, std::uint32_t value) const {
    // Checked and written apart: claims change hands on the user-interface thread only,
    // where their writers run too.
    if (Holds(port)) portio::Outp(port, value);
}

bool BoardClaim::Superseded() const {
    Holders& holders = TheHolders();
    std::lock_guard lock(holders.mutex);
    for (const PortRange& range : taken_)
        for (std::uint32_t p = range.first; p <= range.last; ++p)
            if (holders.port[p] != nullptr && holders.port[p] != this) return true;
    return false;
}

void BoardClaim::Release() noexcept {
    Holders& holders = TheHolders();
    std::lock_guard lock(holders.mutex);
    for (const PortRange& range : ranges_)
        for (std::uint32_t p = range.first; p <= range.last; ++p)
            if (holders.port[p] == this) holders.port[p] = nullptr;
    ranges_.clear();
}

const void* OwnerOf(std::uint32_t port) {
    Holders& holders = TheHolders();
    std::lock_guard lock(holders.mutex);
    const BoardClaim* claim = holders.port[Address(port)];
    // A port with no holder gives nullptr.
    return claim ? claim->Owner() : nullptr;
}

}  // namespace platform::portio
