/*
 * Checks the layout bands, geometry acceptance, the sound-path and scan-width sums, the beam path
 * across the wall, beam resampling of samples and against a curve, and the palette's fixed and
 * filter entries. Each expected number is worked by hand from the formulas in the code under test.
 */
#include "controls/weld/WeldLayout.h"

#include <cmath>

#include <gtest/gtest.h>

#include "controls/weld/WeldBeam.h"
#include "controls/weld/WeldPalette.h"

namespace controls::weld {
namespace {

TEST(WeldLayout, LaysOutTheImageFromTheScanWidth) {
    struct Case {
        const char* name;
        WeldGeometry g;
        WeldLayout want;  // stride is checked through width
    };
    // Worked cases. 200 mm falls in the 300 band: stretched to 600, step 50, height 600 × 20 / 200
    // = 60. 1000 mm at 45 degrees gives scan width 1020 at 1 pixel per mm; its height of 20 is
    // raised to 50, and column 0 sits at 1020 - 1000. 30 in at 25.4 pixels per inch is 762 wide. A
    // 200 mm wall reaches 480 and is capped at 259 - 60. 12000 mm at 0.125 pixels per mm is 1500.
    const Case cases[] = {
        {"straight 200 mm stretched to 600", {0, 200.0f, 20.0f, 0, 0}, {600, 60, 600, 600, 0, 50}},
        {"45 degrees half skip 1000 mm", {0, 1000.0f, 20.0f, 45, 0}, {1020, 50, 1020, 1000, 20, 100}},
        {"imperial 30 in", {1, 30.0f, 0.5f, 0, 0}, {762, 50, 764, 762, 0, 4}},
        {"thick wall capped at the control", {0, 250.0f, 200.0f, 0, 0}, {600, 199, 600, 600, 0, 50}},
        {"metric above 10000 at 1/8 pixel a mm", {0, 12000.0f, 20.0f, 0, 0}, {1500, 50, 1500, 1500, 0, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WeldLayout l = LayOutWeld(c.g, ScanWidthOf(c.g), 259);
        EXPECT_EQ(l.width, c.want.width);
        EXPECT_EQ(l.height, c.want.height);
        EXPECT_EQ(l.stride, c.want.stride);
        EXPECT_EQ(l.columns, c.want.columns);
        EXPECT_EQ(l.beamOffset, c.want.beamOffset);
        EXPECT_EQ(l.scaleStep, c.want.scaleStep);
    }
}

TEST(WeldLayout, AcceptsOnlyGeometryAnImageCanShow) {
    struct Case {
        const char* name;
        WeldGeometry g;
        bool accepted;
    };
    // 89 is the largest angle accepted. 90 degrees, unit 2, no length, no wall and a straight full
    // skip each fail one clause.
    const Case cases[] = {
        {"89 degrees", {0, 100.0f, 20.0f, 89, 0}, true},
        {"90 degrees", {0, 100.0f, 20.0f, 90, 0}, false},
        {"straight beam with full skip", {0, 100.0f, 20.0f, 0, 1}, false},
        {"unit 2", {2, 100.0f, 20.0f, 45, 0}, false},
        {"no length", {0, 0.0f, 20.0f, 45, 0}, false},
        {"no wall", {0, 100.0f, 0.0f, 45, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GeometryAccepted(c.g), c.accepted);
    }
}

TEST(WeldLayout, FullSkipAsksForTwoLegsOfSoundPath) {
    const WeldGeometry g{0, 100.0f, 20.0f, 45, 1};
    // The range is 40 / cos 45 for two legs of a 20 wall. The scan width is 100 + tan 45 × 2 × 20.
    EXPECT_NEAR(RequiredRange(g), 56.5685, 1e-3);
    EXPECT_NEAR(ScanWidthOf(g), 140.0, 1e-3);
}

TEST(WeldBeam, TracesOneLegOrTwoAcrossTheWall) {
    const WeldGeometry g{0, 1000.0f, 20.0f, 45, 0};
    const float sw = ScanWidthOf(g);
    const WeldLayout l = LayOutWeld(g, sw, 259);
    WeldBeam half, full;
    half.Build(BeamAngle(45), g.weldThick, sw, l, 0, 400);
    full.Build(BeamAngle(45), g.weldThick, sw, l, 1, 400);
    const std::int32_t n = half.Reach();
    // The half-skip path has max(reach, height - 1) + 1 points.
    ASSERT_EQ(half.Points().size(), static_cast<std::size_t>(std::max(n, l.height - 1) + 1));
    // A full skip repeats the leg back up and shares the turning point, giving 2 × size - 1
    // points. It ends at the top surface, two reaches to the left of the column.
    EXPECT_EQ(full.Points().size(), 2 * half.Points().size() - 1);
    EXPECT_EQ(full.Points().back(), (BeamPoint{-2 * n, 0}));
    for (const BeamPoint& p : half.Points()) EXPECT_LE(p.dx, 0);

    WeldBeam straight;
    const WeldGeometry s{0, 200.0f, 20.0f, 0, 0};
    straight.Build(0.0, 20.0f, 200.0f, LayOutWeld(s, 200.0f, 259), 0, 40);
    // At 0 degrees every point lies straight below the column.
    for (const BeamPoint& p : straight.Points()) EXPECT_EQ(p.dx, 0);
}

TEST(WeldBeam, ResamplesGroupsOrRepeatsSamples) {
    const WeldGeometry s{0, 200.0f, 20.0f, 0, 0};  // P = 60
    const WeldLayout l = LayOutWeld(s, 200.0f, 259);
    WeldBeam many, few;
    many.Build(0.0, 20.0f, 200.0f, l, 0, 400);
    few.Build(0.0, 20.0f, 200.0f, l, 0, 40);
    // The height is 600 × 20 / 200 = 60 points. The 400 samples outnumber them, so samples are
    // grouped.
    ASSERT_EQ(many.Points().size(), 60u);

    // One peak per sample index: each point shows the largest of its group.
    std::vector<std::uint16_t> ramp(400);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint16_t> values;
    many.Resample(ramp, SampleKind::Rectified, values);
    EXPECT_EQ(values.back(), 399);
    int previous = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int size = values[i] - previous;
        // 400 samples over 60 points make groups of 6 or 7. Each point's value is its group's last
        // index, so consecutive values step by the group size.
        EXPECT_TRUE(size == 6 || size == 7) << i;
        previous = values[i];
    }

    std::vector<std::uint16_t> rf(40, 511);
    rf[0] = 0;
    rf[39] = 1023;
    // Here 40 samples for 60 points are repeated. The RF values are the distance from 511,
    // doubled: 0 gives 1022, 1023 gives 1024 and 511 gives 0.
    few.Resample(rf, SampleKind::RF, values);
    EXPECT_EQ(values.front(), 1022);
    EXPECT_EQ(values.back(), 1024);
    EXPECT_EQ(values[30], 0);
}

TEST(WeldBeam, NormalisesAgainstTheCurve) {
    const WeldGeometry s{0, 200.0f, 20.0f, 0, 0};
    WeldBeam beam;
    beam.Build(0.0, 20.0f, 200.0f, LayOutWeld(s, 200.0f, 259), 0, 60);
    Curve curve;
    curve.fill(100);
    struct Case {
        std::uint16_t sample;
        std::uint16_t want;
    };
    // Against a flat curve of 100: a sample on the curve gives 256. Tenfold is +20 dB, held at
    // 512. 20 is -13.98 dB, about 0.4 above 0, so it rounds to 0. 200 is +6.02 dB: 256 + 6.02 ×
    // 256 / 14 ≈ 366.
    const Case cases[] = {{100, 256}, {0, 0}, {1000, 512}, {20, 0}, {200, 366}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        std::vector<std::uint16_t> samples(60, c.sample), values;
        beam.ResampleNormalized(samples, SampleKind::Rectified, curve, values);
        EXPECT_EQ(values[10], c.want);
    }
}

TEST(WeldPalette, FixedEntriesAndFilterColours) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        platform::gfx::Palette p{};
        ASSERT_TRUE(BuildWeldPalette(mode, p));
        // Entries 253 to 255 are the same in each of modes 0 to 3.
        EXPECT_EQ(p[253], platform::gfx::RgbEntry(255, 0, 255));
        EXPECT_EQ(p[254], platform::gfx::RgbEntry(255, 255, 255));
        EXPECT_EQ(p[255], platform::gfx::RgbEntry(0, 0, 255));
    }
    platform::gfx::Palette p{};
    ASSERT_TRUE(BuildWeldPalette(0, p));
    EXPECT_EQ(p[0], platform::gfx::RgbEntry(0, 0, 0));
    EXPECT_EQ(p[42], platform::gfx::RgbEntry(0, 0, 249));
    EXPECT_EQ(p[250], platform::gfx::RgbEntry(224, 224, 224));
    platform::gfx::Palette kept = p;
    // Mode 4 is refused and leaves the palette as it was.
    EXPECT_FALSE(BuildWeldPalette(4, kept));
    EXPECT_EQ(kept, p);
    // Mode 3 at level 100 paints entries 100 through 244 in one colour and leaves the entries on
    // either side untouched.
    const auto filtered = FilteredPalette(p, 3, 100);
    EXPECT_EQ(filtered[99], p[99]);
    EXPECT_EQ(filtered[100], platform::gfx::RgbEntry(255, 255, 0));
    EXPECT_EQ(filtered[244], platform::gfx::RgbEntry(255, 255, 0));
    EXPECT_EQ(filtered[245], p[245]);
}

}  // namespace
}  // namespace controls::weld
