/*
 * Checks FontResolver against the fonts installed where the tests run. Platform face names resolve
 * to metric-compatible families, and Symbol resolves to a face that draws Greek under Unicode and
 * maps its codes. Point sizes become pixels at 96 dots per inch, and text metrics grow with size
 * and text.
 */
#include "platform/gfx/FontResolver.h"

#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

using namespace platform::gfx;

TEST(FontResolver, PlatformFacesResolveToMetricCompatibleFonts) {
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
    };
    FontResolver& fonts = FontResolver::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const ResolvedFace face = fonts.Resolve(c.face);
        // The test uses startsWith because Qt may add a foundry in brackets to the family name.
        EXPECT_TRUE(face.family.startsWith(c.family)) << face.family.toStdString();
        EXPECT_EQ(face.mapping, TextMapping::Plain);
        // QFontInfo reports the family Qt actually matched, so this confirms the built QFont
        // really uses the resolved font.
        EXPECT_TRUE(QFontInfo(fonts.ToQFont({c.face, 12, false})).family().startsWith(c.family));
    }
}

TEST(FontResolver, SymbolResolvesToAFaceThatDrawsGreekUnderUnicode) {
    FontResolver& fonts = FontResolver::Instance();
    const ResolvedFace face = fonts.Resolve("Symbol");
    EXPECT_TRUE(face.family.startsWith("Standard Symbols PS")) << face.family.toStdString();
    ASSERT_EQ(face.mapping, TextMapping::SymbolUnicode);
    const QRawFont raw = QRawFont::fromFont(fonts.ToQFont({"Symbol", 12, false}));
    // Besides the three Greek letters that resolution checks, pi and plus-minus must be present
    // too.
    for (char32_t c : {0x0394u, 0x03A9u, 0x03BCu, 0x03C0u, 0x00B1u}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_TRUE(raw.supportsCharacter(c));
    }
}

TEST(FontResolver, SymbolTextBecomesTheCharactersItShows) {
    FontResolver& fonts = FontResolver::Instance();
    EXPECT_EQ(fonts.DrawableText({"Symbol", 12, true}, "W"), QString(QChar(0x03A9)));
    // A lower-case name resolves the same way, and code 0xB1, ±, maps to itself.
    EXPECT_EQ(fonts.DrawableText({"symbol", 12, true}, "Dm\u00B1"), QString::fromUtf8("\u0394\u03BC\u00B1"));
    EXPECT_EQ(fonts.DrawableText({"Arial", 12, true}, "W"), QString("W"));
}

TEST(FontResolver, PointsAreAt96DotsPerInch) {
    struct Case {
        double points;
        int pixels;
    } cases[] = {{8.25, 11}, {12, 16}, {9, 12}, {7.875, 11}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(FontPixelSize(c.points), c.pixels);
        EXPECT_EQ(FontResolver::Instance().ToQFont({"Arial", c.points, false}).pixelSize(), c.pixels);
    }
}

TEST(FontResolver, MetricsFollowTheFont) {
    FontResolver& fonts = FontResolver::Instance();
    const FontDesc small{"MS Sans Serif", 8.25, true};
    const FontDesc large{"MS Sans Serif", 12, true};
    // A line is a little taller than the em: ascent and descent of Arial's design.
    EXPECT_GE(fonts.TextHeight(large), 17);
    EXPECT_LE(fonts.TextHeight(large), 20);
    EXPECT_LT(fonts.TextHeight(small), fonts.TextHeight(large));
    EXPECT_GT(fonts.Ascent(large), fonts.TextHeight(large) / 2);
    EXPECT_LT(fonts.Ascent(large), fonts.TextHeight(large));

    // Empty text has no advance.
    EXPECT_EQ(fonts.TextWidth(large, ""), 0);
    EXPECT_GT(fonts.TextWidth(large, "30 dB"), fonts.TextWidth(small, "30 dB"));
    EXPECT_GT(fonts.TextWidth(large, "30 dB"), fonts.TextWidth(large, "30"));
    // Whole-pixel advances add up: the width of a text is the sum of its parts.
    EXPECT_EQ(fonts.TextWidth(large, "25 dB"), fonts.TextWidth(large, "25 ") + fonts.TextWidth(large, "dB"));
    EXPECT_GT(fonts.TextWidth({"Arial", 12, true}, "W"), fonts.TextWidth({"Arial", 12, false}, "i"));
}

}  // namespace
