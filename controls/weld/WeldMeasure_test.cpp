/*
 * Checks the measuring helpers against hand-worked numbers: marker values, read-out texts for
 * echoes on quiet traces, the user's decimal separator in those texts, filter levels, and the gain
 * paths for rectified and RF samples.
 */
#include "controls/weld/WeldMeasure.h"

#include <gtest/gtest.h>

#include "platform/base/RegionalNumbers.h"

namespace controls::weld {
namespace {

TEST(WeldMeasure, MarkersInLengthUnits) {
    const WeldGeometry g{0, 1000.0f, 20.0f, 45, 0};
    const float sw = 1020.0f;
    const WeldLayout l = LayOutWeld(g, sw, 259);
    // An unset marker along the scan is -1000 - 1. Marker 20 is 20 - 20 × 1020 / 1019. Marker
    // 1019, the last pixel, is -scanLength. The last depth row is the full wall.
    EXPECT_FLOAT_EQ(MarkerValue(0, -1, g, sw, l), -1001.0f);
    EXPECT_NEAR(MarkerValue(0, 20, g, sw, l), -0.02, 0.001);
    EXPECT_NEAR(MarkerValue(0, 1019, g, sw, l), -1000.0, 0.001);
    EXPECT_FLOAT_EQ(MarkerValue(1, l.height - 1, g, sw, l), 20.0f);
    EXPECT_FLOAT_EQ(MarkerValue(1, -1, g, sw, l), -1.0f);
}

TEST(WeldMeasure, ReadoutOfTheCrossingInsideTheGate) {
    struct Case {
        const char* name;
        WeldGeometry g;
        SampleKind kind;
        RoiGate gate;
        std::vector<std::pair<std::size_t, std::uint16_t>> echoes;  // on a quiet trace
        std::uint16_t quiet;
        bool curve;
        ReadoutTexts want;
    };
    // Full skip: the crossing at 300 folds to 10 mm deep and 30 mm along the surface, and 500
    // gives 98%. Thin inch wall: 200 × 0.4 / 400 = 0.200, and 1022 is saturated. An RF threshold
    // of -20 is 409; the quiet 511 never reaches it, yet it is itself the lowest peak, so the
    // amplitude is 0. On the curve: 100 × 20 / 400 = 5.0 mm, and 400 against 400 is 0 dB. Empty
    // trace: with no peak there is no level.
    const Case cases[] = {
        {"second leg of a full skip", {0, 100.0f, 20.0f, 45, 1}, SampleKind::Rectified, {}, {{300, 500}}, 0, false,
         {{" = 10.0mm", " = 30.0mm", " = 98%", ""}}},
        {"straight beam, thin wall, inches", {1, 10.0f, 0.4f, 0, 0}, SampleKind::Rectified, {}, {{200, 1022}}, 0, false,
         {{" = 0.200in", "", " > 200%", ""}}},
        {"RF with a negative threshold and nothing below it", {0, 100.0f, 20.0f, 45, 0}, SampleKind::RF, {0, 200, -20},
         {}, 511, true, {{" < Thr", " < Thr", " = 0%", ": N/A"}}},
        {"on the curve", {0, 100.0f, 20.0f, 0, 0}, SampleKind::Rectified, {}, {{100, 400}}, 0, true,
         {{" = 5.0mm", "", " = 78%", " = 0.0 dB"}}},
        {"empty trace against a curve", {0, 100.0f, 20.0f, 0, 0}, SampleKind::Rectified, {}, {}, 0, true,
         {{" < Thr", " < Thr", " = 0%", ": N/A"}}},
    };
    Curve curve;
    curve.fill(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> s(401, c.quiet);
        for (auto [i, v] : c.echoes) s[i] = v;
        const ReadoutTexts t = Readout(std::span<const std::uint16_t>(s), c.gate, c.g, 401, c.kind, c.curve ? &curve : nullptr);
        EXPECT_EQ(t.text, c.want.text);
    }
    const ReadoutTexts none = Readout(std::nullopt, {}, {}, 401, SampleKind::Rectified, nullptr);
    for (const auto& text : none.text) EXPECT_EQ(text, ": N/A");
}

// The read-out label's texts are shown: the user's separator in every unit and format.
TEST(WeldMeasure, ReadoutTextsWriteTheUsersSeparator) {
    struct Case {
        const char* separator;
        WeldGeometry g;
        std::size_t echoAt;
        std::uint16_t echo;
        ReadoutTexts want;
    };
    // 500 against 400 is 1.9 dB, and the saturated 1023 is 8.2 dB. An 8 mm wall takes two
    // decimals. A 2 in wall at 45 degrees, crossing halfway along one leg, is 1.00 in deep and
    // 1.00 in along the surface.
    const Case cases[] = {
        {",", {0, 100.0f, 20.0f, 45, 1}, 300, 500, {{" = 10,0mm", " = 30,0mm", " = 98%", " = 1,9 dB"}}},
        {",", {0, 100.0f, 8.0f, 0, 0}, 100, 400, {{" = 2,00mm", "", " = 78%", " = 0,0 dB"}}},
        {",", {1, 10.0f, 0.4f, 0, 0}, 200, 1022, {{" = 0,200in", "", " > 200%", " = 8,2 dB"}}},
        {",", {1, 10.0f, 2.0f, 45, 0}, 200, 400, {{" = 1,00in", " = 1,00in", " = 78%", " = 0,0 dB"}}},
        {".", {0, 100.0f, 20.0f, 45, 1}, 300, 500, {{" = 10.0mm", " = 30.0mm", " = 98%", " = 1.9 dB"}}},
    };
    Curve curve;
    curve.fill(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.text[0]);
        // Held for one case, so each case's texts are formatted under its own separator.
        const platform::ScopedUserDecimalSeparator users(c.separator);
        std::vector<std::uint16_t> s(401, 0);
        s[c.echoAt] = c.echo;
        EXPECT_EQ(Readout(std::span<const std::uint16_t>(s), {}, c.g, 401, SampleKind::Rectified, &curve).text, c.want.text);
    }
}

// Run by the comma-locale test; elsewhere it skips.
TEST(WeldMeasure, UnderACommaLocaleReadoutTextsWriteTheUsersSeparatorNotTheCLibrarys) {
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    std::vector<std::uint16_t> s(401, 0);
    s[300] = 500;
    const WeldGeometry g{0, 100.0f, 20.0f, 45, 1};
    EXPECT_EQ(Readout(std::span<const std::uint16_t>(s), {}, g, 401, SampleKind::Rectified, nullptr).text[0], " = 10,0mm");
    // The environment's comma stays in place here, so the text can only change if the user's
    // separator decides it.
    const platform::ScopedUserDecimalSeparator point(".");
    EXPECT_EQ(Readout(std::span<const std::uint16_t>(s), {}, g, 401, SampleKind::Rectified, nullptr).text[0], " = 10.0mm")
        << "the C library's comma does not decide";
}

TEST(WeldMeasure, FilterLevelsInDecibels) {
    struct Case {
        std::int32_t level;
        bool normalized;
        float db;
    };
    // Level 224 is 0 dB (31 / 31). Level 0 is 18.3, held at 18. Normalized, 0 is +14 and 244 is
    // -14. 245 is off in both modes.
    const Case cases[] = {{224, false, 0.0f}, {0, false, 18.0f}, {245, false, -20.0f},
                          {0, true, 14.0f},   {244, true, -14.0f}, {245, true, -20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(FilterLevelDb(c.level, c.normalized), c.db, 1e-4);
    }
}

TEST(WeldMeasure, GainLeavesSaturatedSamplesAlone) {
    const std::vector<std::uint16_t> rect{0, 100, 1021, 1022, 1023};
    std::vector<std::uint16_t> out(5);
    ApplyGain(rect, 6.0, SampleKind::Rectified, out);
    // With f ≈ 1.995: 100 becomes 200, and 1021 becomes 2037.2, rounded to 2037. 1022 and 1023
    // stay as they are.
    EXPECT_EQ(out, (std::vector<std::uint16_t>{0, 200, 2037, 1022, 1023}));
    const std::vector<std::uint16_t> rf{0, 411, 511, 1021, 1022};
    ApplyGain(rf, 6.0, SampleKind::RF, out);
    // RF scales about 511: 411 becomes 311 and 1021 becomes 1529, while 0 and 1022 stay. The
    // preview then caps 1529 at 1022.
    EXPECT_EQ(out, (std::vector<std::uint16_t>{0, 311, 511, 1529, 1022}));
    EXPECT_EQ(PreviewGain(rf, 6.0, SampleKind::RF), (std::vector<std::uint16_t>{0, 311, 511, 1022, 1022}));
}

// An RF gain's results are not limited: below 0 they stay below 0 for the read-out, which
// measures them against a negative threshold, while a trace draws them at 0.
TEST(WeldMeasure, AnRFGainsResultsAreNotLimited) {
    const std::vector<std::uint16_t> rf{1, 1021, 0, 1023};
    std::vector<std::uint16_t> out(rf.size());
    ApplyGain(rf, 6.0, SampleKind::RF, out);
    std::vector<int> values;
    for (const std::uint16_t v : out) values.push_back(SampleValue(v, SampleKind::RF));
    // Sample 1 gives (1 - 511) × 1.995 ≈ -1017.6, rounded to -1018, plus 511 = -507. Sample 1023
    // is left alone.
    EXPECT_EQ(values, (std::vector<int>{-507, 1529, 0, 1023}));
    EXPECT_EQ(PreviewGain(rf, 6.0, SampleKind::RF), (std::vector<std::uint16_t>{0, 1022, 0, 1022}));
    EXPECT_EQ(DrawnSamples(out, SampleKind::RF), (std::vector<std::uint16_t>{0, 1529, 0, 1023}));

    std::vector<std::uint16_t> ascan(100, 511);
    ascan[40] = out[0];
    const WeldGeometry g{0, 200.0f, 20.0f, 0, 0};
    // A threshold of -10 is 460, so the falling search crosses at sample 40. The amplitude is (511
    // + 507) × 2 = 2036, and 2036 × 200 / 1022 ≈ 398%.
    const ReadoutTexts t = Readout(ascan, RoiGate{0, 200, -10}, g, 100, SampleKind::RF, nullptr);
    EXPECT_EQ(t.text[2], " = 398%");
}

}  // namespace
}  // namespace controls::weld
