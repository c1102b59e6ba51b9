// A board's I/O port: base and offset added in 16-bit signed arithmetic, then widened to
// 32 bits, as the boards' port numbers are computed; a sum past 32767 overflows.
//   Outp(BoardPort(base, 18), 0);            // raises 6 for a base of 32750
//   if (auto port = TryBoardPort(base, 4)) Outp(*port, 0);   // where nothing may raise
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/portio/BoardClaim.h"

namespace instrument {

// nullopt when the sum leaves the 16-bit signed range.
[[nodiscard]] std::optional<std::uint32_t> TryBoardPort(std::int16_t base, int offset) noexcept;
// Raises automation error 6 (overflow) when the sum leaves the 16-bit signed range.
[[nodiscard]] std::uint32_t BoardPort(std::int16_t base, int offset);

// Claims a channel's boards for `owner`: the pulser board's ports from `pulserBase` on
// (receiver registers included) and the ADC board's from `adcBase` on; a base of 0 is no
// board. Every register write of the channel goes through the claim, so a channel whose
// boards went to another writes nothing more to them.
[[nodiscard]] std::shared_ptr<platform::portio::BoardClaim> ClaimChannelBoards(std::int16_t pulserBase,
                                                                               std::int16_t adcBase,
                                                                               const void* owner);

}  // namespace instrument
