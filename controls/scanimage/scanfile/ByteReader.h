// Little-endian field reader over an open file that knows the file's length: every
// read checks that the bytes exist before it reads or allocates.
//   ByteReader r(file, fileLength);
//   std::uint32_t total = 0;  if (!r.U32(total)) return Failed;
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace controls::scanimage {

class ByteReader {
public:
    // Reads from the file's current position; `length` is the whole file's length.
    ByteReader(std::FILE* file, std::uint64_t length);

    [[nodiscard]] bool Bytes(void* out, std::size_t n);
    [[nodiscard]] bool U16(std::uint16_t& v);
    [[nodiscard]] bool I16(std::int16_t& v);
    [[nodiscard]] bool U32(std::uint32_t& v);
    [[nodiscard]] bool I32(std::int32_t& v);
    [[nodiscard]] bool F32(float& v);
    // A 16-bit count n (at most 32767) and n bytes; the text ends at its first zero.
    [[nodiscard]] bool CountedText(std::string& bytes);

    std::uint64_t Position() const { return position_; }
    std::uint64_t Remaining() const { return length_ - position_; }

private:
    std::FILE* file_;
    std::uint64_t length_;
    std::uint64_t position_;
};

}  // namespace controls::scanimage
