/*
 * Tests the Windows-1252 conversions: a round trip over all 256 byte values, characters checked in
 * both directions, inputs the strict conversion refuses, and the one-'?'-per-fault output of the
 * lossy conversion.
 */
#include "platform/text/Ansi.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

// The round trip holds because AnsiToUtf8 gives the five undefined bytes the C1 control of the
// same number, and AnsiCode finds those controls in its table and gives the same byte back.
TEST(AnsiTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const auto back = Utf8ToAnsi(AnsiToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(AnsiTest, CodePageCharacters) {
    struct Case {
        const char* what;
        std::string ansi;
        std::string utf8;
    };
    const Case cases[] = {
        {"ASCII", "30", "30"},
        {"empty", "", ""},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"euro", "\x80", "\u20AC"},
        {"trade mark", "\x99", "\u2122"},
        {"Y diaeresis", "\x9F", "\u0178"},
        {"undefined 0x81", "\x81", "\u0081"},
        {"undefined 0x8D", "\x8D", "\u008D"},
        {"plus-minus", "Curve\xB1", "Curve\u00B1"},
        {"middle dot", "\xB7 Gain", "\u00B7 Gain"},
        {"y diaeresis", "\xFF", "\u00FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
        // Each case is checked both ways, so every pair must map one to one; the NUL case shows
        // that an embedded zero byte passes through as an ordinary character.
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    }
}

TEST(AnsiTest, NoSingleByteCodeOrBadUtf8GivesNothing) {
    struct Case {
        const char* what;
        std::string utf8;
    };
    // U+0080 is refused because AnsiCode accepts a C1 control only where the table lists it, and
    // that table entry holds another character.
    const Case cases[] = {
        {"Greek omega", "\u03A9"},
        {"C1 control whose byte is the euro", "\u0080"},
        {"supplementary plane", "\U0001F600"},
        {"omega after valid text", "abc\u03A9"},
        {"truncated sequence", "\xC3"},
        {"overlong slash", "\xC0\xAF"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"stray continuation byte", "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), std::nullopt);
    }
}

// A field that must be written takes "?" for each character the code page lacks, as the
// system's conversion does, and keeps one byte per character.
TEST(AnsiTest, ALossyConversionWritesAQuestionMarkPerMissingCharacter) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string ansi;
    };
    const Case cases[] = {
        {"code page text", "Pr\u00FCf \u20AC", "Pr\xFC" "f \x80"},
        {"Greek omega", "\u03A9-B4", "?-B4"},
        {"supplementary plane", "a\U0001F600b", "a?b"},
        {"truncated sequence", "ab\xC3", "ab?"},
        {"stray continuation byte", "\x80x", "?x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A byte that starts no character is skipped alone, so the next character still converts:
        // "\x80x" gives "?x", and the truncated "ab\xC3" gives "ab?".
        EXPECT_EQ(Utf8ToAnsiLossy(c.utf8), c.ansi);
    }
}

}  // namespace
}  // namespace platform::text
