// The character mapping of the "Symbol" font: text drawn in it is written as
// single-byte codes ("D", "W", "m") that show Greek letters and signs (Δ, Ω, μ).
//   char32_t omega = SymbolToUnicode('W');         // U+03A9
//   std::string shown = SymbolTextToUnicode("DT");  // "ΔΤ"
#pragma once

#include <string>
#include <string_view>

namespace platform::gfx {

// The Unicode character that code `code` of the Symbol encoding shows; 0 for the
// codes the encoding leaves empty (below 0x20, 0x7F to 0x9F, 0xF0, 0xFF).
char32_t SymbolToUnicode(unsigned char code);

// The private-use code point under which fonts with Adobe glyph names keep the
// characters whose standard code point they lack (bracket pieces, sans-serif ®);
// 0 when there is none.
char32_t SymbolToPrivateUse(unsigned char code);

// UTF-8 text written in the Symbol encoding, as the UTF-8 text it shows. Characters
// U+0020 to U+00FE stand for their code; other characters and empty codes pass
// unchanged; bytes that are not UTF-8 become U+FFFD, as in drawing.
std::string SymbolTextToUnicode(std::string_view text);

}  // namespace platform::gfx
