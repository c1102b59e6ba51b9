// A writer's claim on board ports: each port has one owner at a time, the newest claim
// that covers it, and a claim's writes reach the bus only while it holds their port.
// A replaced owner's late writes (its end, a call that goes on) therefore never reach
// its successor's board. Writers that claim nothing write as before.
//   auto claim = BoardClaim::Make({{800, 818}, {576, 583}}, this);
//   claim->Outp(804, 115);         // dropped once a newer claim took port 804
//   claim->Release();               // gives back what it still holds
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::portio {

struct PortRange {
    std::uint16_t first;
    std::uint16_t last;  // inclusive
};

class BoardClaim {
public:
    // Takes every port of `ranges` from whoever held it. `owner` names the claimant to
    // OwnerOf; it is never dereferenced.
    static std::shared_ptr<BoardClaim> Make(const std::vector<PortRange>& ranges, const void* owner);
    ~BoardClaim();  // releases
    BoardClaim(const BoardClaim&) = delete;
    BoardClaim& operator=(const BoardClaim&) = delete;

    // True while it is not released and no newer claim took any of its ports.
    [[nodiscard]] bool Held() const;
    [[nodiscard]] bool Holds(std::uint32_t port) const;
    // One byte write, as portio::Outp, when the claim holds the port; else nothing.
    void Outp(std::uint32_t port, std::uint32_t value) const;
    // True once a newer claim holds a port this one took, released since or not: what
    // the claimant still does belongs to another owner's boards.
    [[nodiscard]] bool Superseded() const;
    // Gives back every port it still holds; it writes nothing from then on. Idempotent.
    void Release() noexcept;
    [[nodiscard]] const void* Owner() const noexcept { return owner_; }

private:
    BoardClaim(std::vector<PortRange> ranges, const void* owner) : ranges_(ranges), taken_(std::move(ranges)), owner_(owner) {}

    std::vector<PortRange> ranges_;  // held until Release
    std::vector<PortRange> taken_;   // as made
    const void* owner_;
};

// The owner of the claim that holds `port` now, or nullptr when no claim holds it.
// Any thread.
const void* OwnerOf(std::uint32_t port);

}  // namespace platform::portio
