/*
 * Checks single codes against their Unicode characters, the empty codes inside and around the
 * table, and the private-use column. It also checks whole-text conversion with invalid UTF-8 and
 * characters beyond 0xFF.
 */
#include "platform/gfx/SymbolEncoding.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::gfx;

TEST(SymbolEncoding, MapsCodesToGreekLettersAndSigns) {
    struct Case {
        unsigned char code;
        char32_t unicode;
    } cases[] = {
        {'D', 0x0394},  // Δ
        {'W', 0x03A9},  // Ω
        {'m', 0x03BC},  // μ
        {'p', 0x03C0},  // π
        {'a', 0x03B1},  // α
        {'T', 0x03A4},  // Τ
        {0xB1, 0x00B1},  // ±
        {0xB0, 0x00B0},  // °
        {0xA3, 0x2264},  // ≤
        {0xB4, 0x00D7},  // ×
        {'-', 0x2212},   // minus sign
        {'5', U'5'},
        {' ', U' '},
        {0xF2, 0x222B},  // ∫
    };
    for (const Case& c : cases) {
        // The code is traced as an int, since an unsigned char would print as a raw byte.
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(SymbolToUnicode(c.code), c.unicode);
    }
}

TEST(SymbolEncoding, EmptyCodesGiveNothing) {
    // 0x00 and 0x1F lie below the table and 0xFF beyond it. 0x7F, 0x80, 0x9F and 0xF0 are zero
    // rows inside it.
    for (int code : {0x00, 0x1F, 0x7F, 0x80, 0x9F, 0xF0, 0xFF}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SymbolToUnicode(static_cast<unsigned char>(code)), 0u);
    }
}

TEST(SymbolEncoding, BracketPiecesHaveAPrivateUseAlternative) {
    EXPECT_EQ(SymbolToUnicode(0xE6), 0x239Bu);
    EXPECT_EQ(SymbolToPrivateUse(0xE6), 0xF8EBu);
    // 'W' has only a standard code point, so its private-use column is 0.
    EXPECT_EQ(SymbolToPrivateUse('W'), 0u);
}

TEST(SymbolEncoding, ConvertsTextAndPassesOtherCharactersThrough) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"DT", "\u0394\u03A4"},
        {"25 W", "25 \u03A9"},
        {"\u00B1", "\u00B1"},         // ± written as UTF-8
        {"\xB1", "\uFFFD"},           // not UTF-8
        {"\u03A9\u20AC", "\u03A9\u20AC"},  // beyond the codes: unchanged
        {"", ""},
    };
    for (const Case& c : cases) {
        // The input is traced as text, so a failing case names the string it came from.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SymbolTextToUnicode(c.in), c.out);
    }
}

}  // namespace
