// A control's saved properties as bytes, the form the fuzz target reads and the corpus
// writer writes: the control's number, the exchange version, then typed entries.
//   byte control; u16 major, minor; then each entry: byte kind (0 single, 1 16-bit,
//   2 32-bit, 3 Boolean, 4 text), byte key length, key, value (text: u16 length, bytes).
// Little-endian; a cut entry ends the bag.
//   auto bag = fuzz::DecodeBag(data, size);   // bag.control, bag.properties
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/control/PropertyBag.h"

namespace fuzz {

struct DecodedBag {
    std::uint8_t control = 0;
    platform::com::PropertyBag properties;
};

[[nodiscard]] DecodedBag DecodeBag(const std::uint8_t* data, std::size_t size);
[[nodiscard]] std::vector<std::uint8_t> EncodeBag(std::uint8_t control, const platform::com::PropertyBag& bag);

}  // namespace fuzz
