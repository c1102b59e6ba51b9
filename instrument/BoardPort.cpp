#include "instrument/BoardPort.h"

#include <limits>

#include "platform/com/AutomationError.h"

namespace instrument {

std::optional<std::uint32_t> TryBoardPort(std::int16_t base, int offset) noexcept {
    const int port = base + offset;
    if (port > std::numeric_limits<std::int16_t>::max() || port < std::numeric_limits<std::int16_t>::min())
        return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(port));
}

std::uint32_t BoardPort(std::int16_t base, int offset) {
    const auto port = TryBoardPort(base, offset);
    if (!port) throw platform::AutomationError(platform::err::Overflow);
    return *port;
}

}  // namespace instrument
