/*
 * Maps single-byte Symbol codes to Unicode through a fixed table of rows indexed from 0x20, each
 * with a standard and a private-use code point. Lookup is the only way into the table, so both
 * single-code queries get 0 for codes outside it as well as for empty rows. Text conversion
 * decodes the UTF-8 input itself with NextChar. Each decoded character up to 0xFF is looked up as
 * a code, and Append writes back either the table's character or the decoded one.
 */
#include "platform/gfx/SymbolEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::gfx {

namespace {

// One row per code; a row of two zeros marks a code the encoding leaves empty.
struct SymbolChar {
    char32_t unicode;     // standard code point, 0 when the code is empty
    char32_t privateUse;  // where Adobe-named fonts keep it instead, 0 when nowhere
};

// A code's row is code minus kFirst: 'W' (0x57) reads row 0x37. The table's 0xDF rows cover 0x20
// through 0xFE.
constexpr unsigned kFirst = 0x20;

// Codes 0x20 to 0xFE of the Adobe Symbol encoding.
constexpr std::array<SymbolChar, 0xFF - kFirst> kTable = {{
    // 0x20
    {0x0020, 0}, {0x0021, 0}, {0x2200, 0}, {0x0023, 0}, {0x2203, 0}, {0x0025, 0}, {0x0026, 0}, {0x220B, 0},
    {0x0028, 0}, {0x0029, 0}, {0x2217, 0}, {0x002B, 0}, {0x002C, 0}, {0x2212, 0}, {0x002E, 0}, {0x002F, 0},
    // 0x30
    {0x0030, 0}, {0x0031, 0}, {0x0032, 0}, {0x0033, 0}, {0x0034, 0}, {0x0035, 0}, {0x0036, 0}, {0x0037, 0},
    {0x0038, 0}, {0x0039, 0}, {0x003A, 0}, {0x003B, 0}, {0x003C, 0}, {0x003D, 0}, {0x003E, 0}, {0x003F, 0},
    // 0x40
    {0x2245, 0}, {0x0391, 0}, {0x0392, 0}, {0x03A7, 0}, {0x0394, 0}, {0x0395, 0}, {0x03A6, 0}, {0x0393, 0},
    {0x0397, 0}, {0x0399, 0}, {0x03D1, 0}, {0x039A, 0}, {0x039B, 0}, {0x039C, 0}, {0x039D, 0}, {0x039F, 0},
    // 0x50
    {0x03A0, 0}, {0x0398, 0}, {0x03A1, 0}, {0x03A3, 0}, {0x03A4, 0}, {0x03A5, 0}, {0x03C2, 0}, {0x03A9, 0},
    {0x039E, 0}, {0x03A8, 0}, {0x0396, 0}, {0x005B, 0}, {0x2234, 0}, {0x005D, 0}, {0x22A5, 0}, {0x005F, 0},
    // 0x60
    {0x203E, 0xF8E5}, {0x03B1, 0}, {0x03B2, 0}, {0x03C7, 0}, {0x03B4, 0}, {0x03B5, 0}, {0x03C6, 0}, {0x03B3, 0},
    {0x03B7, 0}, {0x03B9, 0}, {0x03D5, 0}, {0x03BA, 0}, {0x03BB, 0}, {0x03BC, 0}, {0x03BD, 0}, {0x03BF, 0},
    // 0x70
    {0x03C0, 0}, {0x03B8, 0}, {0x03C1, 0}, {0x03C3, 0}, {0x03C4, 0}, {0x03C5, 0}, {0x03D6, 0}, {0x03C9, 0},
    {0x03BE, 0}, {0x03C8, 0}, {0x03B6, 0}, {0x007B, 0}, {0x007C, 0}, {0x007D, 0}, {0x223C, 0}, {0, 0},
    // 0x80 and 0x90: empty
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    // 0xA0
    {0x20AC, 0}, {0x03D2, 0}, {0x2032, 0}, {0x2264, 0}, {0x2044, 0}, {0x221E, 0}, {0x0192, 0}, {0x2663, 0},
    {0x2666, 0}, {0x2665, 0}, {0x2660, 0}, {0x2194, 0}, {0x2190, 0}, {0x2191, 0}, {0x2192, 0}, {0x2193, 0},
    // 0xB0
    {0x00B0, 0}, {0x00B1, 0}, {0x2033, 0}, {0x2265, 0}, {0x00D7, 0}, {0x221D, 0}, {0x2202, 0}, {0x2022, 0},
    {0x00F7, 0}, {0x2260, 0}, {0x2261, 0}, {0x2248, 0}, {0x2026, 0}, {0x23D0, 0xF8E6}, {0x23AF, 0xF8E7}, {0x21B5, 0},
    // 0xC0
    {0x2135, 0}, {0x2111, 0}, {0x211C, 0}, {0x2118, 0}, {0x2297, 0}, {0x2295, 0}, {0x2205, 0}, {0x2229, 0},
    {0x222A, 0}, {0x2283, 0}, {0x2287, 0}, {0x2284, 0}, {0x2282, 0}, {0x2286, 0}, {0x2208, 0}, {0x2209, 0},
    // 0xD0
    {0x2220, 0}, {0x2207, 0}, {0x00AE, 0xF6DA}, {0x00A9, 0xF6D9}, {0x2122, 0xF6DB}, {0x220F, 0}, {0x221A, 0}, {0x22C5, 0},
    {0x00AC, 0}, {0x2227, 0}, {0x2228, 0}, {0x21D4, 0}, {0x21D0, 0}, {0x21D1, 0}, {0x21D2, 0}, {0x21D3, 0},
    // 0xE0
    {0x25CA, 0}, {0x2329, 0}, {0x00AE, 0xF8E8}, {0x00A9, 0xF8E9}, {0x2122, 0xF8EA}, {0x2211, 0}, {0x239B, 0xF8EB}, {0x239C, 0xF8EC},
    {0x239D, 0xF8ED}, {0x23A1, 0xF8EE}, {0x23A2, 0xF8EF}, {0x23A3, 0xF8F0}, {0x23A7, 0xF8F1}, {0x23A8, 0xF8F2}, {0x23A9, 0xF8F3}, {0x23AA, 0xF8F4},
    // 0xF0
    {0, 0}, {0x232A, 0}, {0x222B, 0}, {0x2320, 0}, {0x23AE, 0xF8F5}, {0x2321, 0}, {0x239E, 0xF8F6}, {0x239F, 0xF8F7},
    {0x23A0, 0xF8F8}, {0x23A4, 0xF8F9}, {0x23A5, 0xF8FA}, {0x23A6, 0xF8FB}, {0x23AB, 0xF8FC}, {0x23AC, 0xF8FD}, {0x23AD, 0xF8FE},
}};

const SymbolChar* Lookup(unsigned char code) {
    // Control codes fail the first test and 0xFF fails the second, so neither reads past the
    // table.
    if (code < kFirst || code - kFirst >= kTable.size()) return nullptr;
    return &kTable[code - kFirst];
}

// Decodes one character at `pos` and advances; a byte that starts no valid sequence gives U+FFFD.
char32_t NextChar(std::string_view s, std::size_t& pos) {
    // The caller keeps pos below s.size(). The lead byte alone decides how many continuation bytes
    // must follow.
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 up would pass
    // U+10FFFF. Such leads keep extra at 0 and fall to the single-byte case below.
    if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
    else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
    // The sequence is tried only when all its continuation bytes lie inside the string. A cut-off
    // sequence falls through to the single-byte case.
    if (extra > 0 && pos + extra < s.size()) {
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For example, 0xCE & 0x1F = 0x0E.
        char32_t c = lead & (0x3F >> extra);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            const auto b = static_cast<unsigned char>(s[pos + i]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: 0xCE 0xA9 gives 0x0E << 6 | 0x29 = 0x3A9,
            // which is Ω.
            c = c << 6 | (b & 0x3F);
        }
        // Reject overlong forms and surrogates.
        const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        // E0 80 80 decodes to 0, which is below 0x800, and so is rejected like a surrogate.
        if (ok && c >= minimum && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
            pos += extra + 1;
            return c;
        }
    }
    // On failure only the lead byte is consumed, so the bytes after it are decoded afresh. An
    // ASCII byte stays itself; any other byte gives U+FFFD.
    pos += 1;
    return lead < 0x80 ? lead : 0xFFFD;
}

// c always comes from NextChar or the table, so it never passes U+10FFFF and the range tests pick
// the UTF-8 length.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For U+03A9, this writes 0xC0 | 0x0E = 0xCE, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+FFFD comes out as 0xEF 0xBF 0xBD.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t SymbolToUnicode(unsigned char code) {
    const SymbolChar* entry = Lookup(code);
    return entry ? entry->unicode : 0;
}

char32_t SymbolToPrivateUse(unsigned char code) {
    const SymbolChar* entry = Lookup(code);
    return entry ? entry->privateUse : 0;
}

std::string SymbolTextToUnicode(std::string_view text) {
    std::string out;
    // The reserve is a guess: one byte such as 'W' grows to the two bytes of Ω. Three-byte results
    // can still outgrow it.
    out.reserve(text.size() * 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = NextChar(text, pos);
        // Only characters up to 0xFF count as codes. U+00B1 written as two bytes decodes to 0xB1
        // and shows ±, while U+03A9 is left alone.
        const char32_t shown = c <= 0xFF ? SymbolToUnicode(static_cast<unsigned char>(c)) : 0;
        // A code with no row or an empty row gives 0 here, so the decoded character is kept.
        // Control characters, U+0080 to U+009F and U+FFFD therefore pass unchanged.
        Append(out, shown != 0 ? shown : c);
    }
    return out;
}

}  // namespace platform::gfx
