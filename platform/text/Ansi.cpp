#include "platform/text/Ansi.h"

#include <array>
#include <cstdint>

#include "platform/text/Utf8.h"

namespace platform::text {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the code page is Latin-1. The five
// codes the code page leaves undefined map to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

std::optional<unsigned char> AnsiCode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = DecodeUtf8(utf8, at);
        if (!c) return std::nullopt;
        const auto code = AnsiCode(*c);
        if (!code) return std::nullopt;
        out += static_cast<char>(*code);
    }
    return out;
}

std::string Utf8ToAnsiLossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = DecodeUtf8(utf8, at);
        if (!c) ++at;  // a byte that starts no character
        const auto code = c ? AnsiCode(*c) : std::nullopt;
        out += code ? static_cast<char>(*code) : '?';
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (const char ch : ansi) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

}  // namespace platform::text
