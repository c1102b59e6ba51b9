// Little-endian field writer for file headers: each field is written byte by byte,
// never as a struct copy, so the layout is the file's whatever the compiler does.
//   ByteWriter w;  w.U32(0);  w.F32(1.5f);  w.CountedText("abc");
//   std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), file);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace controls::scanimage {

class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v);
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v);
    // A 16-bit count of bytes including the terminating zero, the bytes and the zero;
    // a text longer than 32766 bytes is cut there.
    void CountedText(std::string_view bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace controls::scanimage
