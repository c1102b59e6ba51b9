// The digitizer's register ports as the acquisition addresses them: the fixed
// ports and the eight table entries p0..p7.
//   RegisterTable regs = RegisterTable::Default();
//   Outp(regs.p0, 6);
#pragma once

#include <cstdint>

namespace controls::ascan {

struct RegisterTable {
    // Fixed ports of the board.
    static constexpr std::uint16_t kAddressLow = 0x240;
    static constexpr std::uint16_t kSignature = 0x243;
    static constexpr std::uint16_t kPrfLow = 0x246;
    static constexpr std::uint16_t kPrfHigh = 0x247;

    std::uint16_t p0 = 0;  // control (write) and status (read, bits 0 and 1)
    std::uint16_t p1 = 0;  // data, one sample per word read
    std::uint16_t p2 = 0;  // unused here
    std::uint16_t p3 = 0;  // unused here
    std::uint16_t p4 = 0;  // address bits 8..15
    std::uint16_t p5 = 0;  // address bits 16..23
    std::uint16_t p6 = 0;  // rate flag
    std::uint16_t p7 = 0;  // rate code
    std::uint16_t addressLow = kAddressLow;  // address bits 0..7: the board's base port

    // The same roles on a board whose ports sit `offset` higher on the bus.
    constexpr RegisterTable Moved(std::uint16_t offset) const {
        auto at = [offset](std::uint16_t port) { return static_cast<std::uint16_t>(port + offset); };
        return RegisterTable{at(p0), at(p1), at(p2), at(p3), at(p4), at(p5), at(p6), at(p7), at(addressLow)};
    }

    // The board's layout at base 0x240, the same roles the multichannel control uses.
    static constexpr RegisterTable Default() {
        return RegisterTable{0x243, 0x244, 0x246, 0x247, 0x241, 0x242, 0x24D, 0x24E};
    }
};

}  // namespace controls::ascan
