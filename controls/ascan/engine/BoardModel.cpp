/*
 * Maps the board kind to the signature it answers with, the rate code for each SampleRate and the
 * ports that code goes to. The kind is its only state, so one model can serve every call.
 */
#include "controls/ascan/engine/BoardModel.h"

#include <array>
#include <cstddef>

#include "platform/portio/PortIO.h"

namespace controls::ascan {
namespace {

constexpr std::array<std::uint8_t, 6> kVistelCodes{0x00, 0xFD, 0xF9, 0xF1, 0xE1, 0xC1};
constexpr std::array<std::uint8_t, 6> kMonelaCodes{0, 4, 8, 16, 32, 64};

// The second board's rate registers: the code less one, then four clears in this order.
constexpr std::uint16_t kMonelaRate = 0x24E;
constexpr std::array<std::uint16_t, 4> kMonelaClears{0x24F, 0x24A, 0x24B, 0x24C};

}  // namespace

bool BoardModel::Recognises(std::uint16_t signature) const {
    const std::uint16_t expected = kind_ == BoardKind::Monela ? 0xB8 : 0xA8;
    return (signature & 0xFC) == expected;
}

std::uint8_t BoardModel::RateCode(SampleRate rate) const {
    // The enumerator's position is the table index, so both tables must keep six entries in
    // SampleRate's order.
    const auto index = static_cast<std::size_t>(rate);
    return kind_ == BoardKind::Monela ? kMonelaCodes[index] : kVistelCodes[index];
}

void BoardModel::WriteRateCode(std::uint8_t code, const RegisterTable& regs, BoardPresence presence,
                               OfficeMode office) const {
    if (code == 0 || office == OfficeMode::On) return;
    using platform::portio::Outp;
    if (kind_ == BoardKind::Monela) {
        // The early return on code 0 keeps code - 1 from wrapping below zero.
        Outp(kMonelaRate, code - 1u);
        for (std::uint16_t port : kMonelaClears) Outp(port, 0);
        return;
    }
    if (presence == BoardPresence::Present) Outp(regs.p7, code);
}

}  // namespace controls::ascan
