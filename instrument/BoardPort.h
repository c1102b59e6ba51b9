// A board's I/O port: base and offset added in 16-bit signed arithmetic, then widened to
// 32 bits, as the boards' port numbers are computed; a sum past 32767 overflows.
//   Outp(BoardPort(base, 18), 0);            // raises 6 for a base of 32750
//   if (auto port = TryBoardPort(base, 4)) Outp(*port, 0);   // where nothing may raise
#pragma once

#include <cstdint>
#include <optional>

namespace instrument {

// nullopt when the sum leaves the 16-bit signed range.
[[nodiscard]] std::optional<std::uint32_t> TryBoardPort(std::int16_t base, int offset) noexcept;
// Raises automation error 6 (overflow) when the sum leaves the 16-bit signed range.
[[nodiscard]] std::uint32_t BoardPort(std::int16_t base, int offset);

}  // namespace instrument
