/*
 * Reads little-endian fields from a FILE while tracking its own position against the known length.
 * Every read checks Remaining first, so a short or lying file fails before any read or allocation.
 */
#include "controls/scanimage/scanfile/ByteReader.h"

#include <bit>
#include <cstring>

namespace controls::scanimage {

ByteReader::ByteReader(std::FILE* file, std::uint64_t length) : file_(file), length_(length) {
    const long at = std::ftell(file);
    // When ftell fails, the position is set to the end, so Remaining is 0 and every read fails.
    position_ = at < 0 ? length : static_cast<std::uint64_t>(at);
    // Clamping keeps Remaining (length minus position) from wrapping around below zero.
    if (position_ > length_) position_ = length_;
}

bool ByteReader::Bytes(void* out, std::size_t n) {
    if (n > Remaining()) return false;
    if (n > 0 && std::fread(out, 1, n, file_) != n) return false;
    position_ += n;
    return true;
}

bool ByteReader::U16(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // Low byte first: bytes 0x34, 0x12 give 0x1234.
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::I16(std::int16_t& v) {
    std::uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool ByteReader::U32(std::uint32_t& v) {
    std::uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
}

bool ByteReader::I32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool ByteReader::F32(float& v) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
}

bool ByteReader::CountedText(std::string& bytes) {
    std::uint16_t n = 0;
    // The count is checked against the remaining bytes before the string is allocated, so a large
    // count in a short file allocates nothing.
    if (!U16(n) || n > 32767 || n > Remaining()) return false;
    std::string raw(n, '\0');
    if (!Bytes(raw.data(), n)) return false;
    // Cuts the text at its first zero, which drops the terminator that ByteWriter includes in the
    // count.
    raw.resize(std::strlen(raw.c_str()));
    bytes = std::move(raw);
    return true;
}

}  // namespace controls::scanimage
