/*
 * Turns a board base and register offset into a port number, either as an optional or by raising
 * overflow, and builds the port claim for a channel's two boards. The claim uses the non-raising
 * form, so a base near the top of the 16-bit range claims only the ports that fit instead of
 * failing.
 */
#include "instrument/BoardPort.h"

#include <limits>
#include <vector>

#include "platform/com/AutomationError.h"

namespace instrument {

std::optional<std::uint32_t> TryBoardPort(std::int16_t base, int offset) noexcept {
    // The sum is taken in int so it cannot wrap before the range test; 32750 + 18 = 32768 is
    // caught here.
    const int port = base + offset;
    if (port > std::numeric_limits<std::int16_t>::max() || port < std::numeric_limits<std::int16_t>::min())
        return std::nullopt;
    // Negative sums widen as two's complement, so -2 becomes 0xFFFFFFFE rather than a small port.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(port));
}

std::uint32_t BoardPort(std::int16_t base, int offset) {
    const auto port = TryBoardPort(base, offset);
    // Same range test as TryBoardPort; only the way the failure is reported differs.
    if (!port) throw platform::AutomationError(platform::err::Overflow);
    return *port;
}

std::shared_ptr<platform::portio::BoardClaim> ClaimChannelBoards(std::int16_t pulserBase, std::int16_t adcBase,
                                                                const void* owner) {
    // The pulser board's ports run to the receiver's last register, P+18; the ADC
    // board's to the repetition divider's high byte, A+7.
    constexpr int kPulserPorts = 19;
    constexpr int kAdcPorts = 8;
    std::vector<platform::portio::PortRange> ranges;
    const auto add = [&ranges](std::int16_t base, int count) {
        // A zero base means the channel has no such board, so nothing of it is claimed.
        if (base == 0) return;
        for (int offset = 0; offset < count; ++offset) {
            if (const auto port = TryBoardPort(base, offset)) {
                // Keeping the low 16 bits maps a negative port back to its 16-bit address: -2
                // becomes 0xFFFE.
                const auto address = static_cast<std::uint16_t>(*port & 0xFFFF);
                // Each port is its own one-address range; neighbouring ports are not merged.
                ranges.push_back({address, address});
            }
        }
    };
    add(pulserBase, kPulserPorts);
    add(adcBase, kAdcPorts);
    return platform::portio::BoardClaim::Make(ranges, owner);
}

}  // namespace instrument
