/*
 * Appends little-endian fields to a byte vector, in the same layout that ByteReader reads back.
 */
#include "controls/scanimage/scanfile/ByteWriter.h"

#include <bit>

namespace controls::scanimage {

void ByteWriter::U16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void ByteWriter::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }

void ByteWriter::CountedText(std::string_view bytes) {
    // At most 32766 bytes, so that the count, which includes the trailing zero, stays within
    // ByteReader's limit of 32767.
    constexpr std::size_t kMaxText = 32766;
    if (bytes.size() > kMaxText) bytes = bytes.substr(0, kMaxText);
    U16(static_cast<std::uint16_t>(bytes.size() + 1));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    bytes_.push_back(0);
}

}  // namespace controls::scanimage
