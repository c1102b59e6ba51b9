/*
 * Checks the palette builders and the grey mapping against chosen entries. The map-table cases
 * reuse one palette through every colour mode, so entries a mode does not write keep the previous
 * mode's values.
 */
#include "controls/scanimage/kit/engine/ColorTables.h"

#include <string>

#include <gtest/gtest.h>

namespace controls::scanimage {
namespace {

using platform::gfx::PaletteEntry;
using platform::gfx::RgbEntry;

struct EntryCase {
    int index;
    PaletteEntry colour;
};

void ExpectEntries(const Palette& p, std::initializer_list<EntryCase> cases) {
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.index);
        const PaletteEntry& e = p[static_cast<std::size_t>(c.index)];
        // On failure the trace names the index and the message prints the actual channels.
        EXPECT_EQ(e, c.colour) << int(e.red) << "," << int(e.green) << "," << int(e.blue);
    }
}

TEST(ColorTables, FMapRampsAndMarks) {
    Palette p{};
    ASSERT_TRUE(BuildFMapTable(p, 0));
    ExpectEntries(p, {{0, RgbEntry(0, 0, 0)}, {43, RgbEntry(0, 0, 255)}, {85, RgbEntry(0, 255, 255)},
                      {128, RgbEntry(0, 255, 0)}, {170, RgbEntry(255, 255, 0)}, {213, RgbEntry(255, 0, 0)},
                      {252, RgbEntry(224, 224, 224)}, {254, RgbEntry(255, 249, 249)}, {255, RgbEntry(255, 255, 255)}});
    ASSERT_TRUE(BuildFMapTable(p, 1));
    // Mode 1 mirrors mode 0's channels, so entry 43 is full red and entry 213 full blue.
    ExpectEntries(p, {{43, RgbEntry(255, 0, 0)}, {213, RgbEntry(0, 0, 255)}, {254, RgbEntry(249, 249, 255)}});
    // Grey leaves 254 as it was.
    ASSERT_TRUE(BuildFMapTable(p, 2));
    // Entry 254 still holds mode 1's (249, 249, 255), since grey mode does not write it.
    ExpectEntries(p, {{100, RgbEntry(100, 100, 100)}, {251, RgbEntry(255, 224, 224)}, {254, RgbEntry(249, 249, 255)}});
    ASSERT_TRUE(BuildFMapTable(p, 3));
    // Mode 3's ramp continues into the mark range, so entry 252 is (255, 252, 0).
    ExpectEntries(p, {{252, RgbEntry(255, 252, 0)}, {254, RgbEntry(255, 255, 255)}});
    const Palette before = p;
    // An unknown mode must return false and leave the palette equal to its copy.
    EXPECT_FALSE(BuildFMapTable(p, 4));
    EXPECT_EQ(p, before);
    ASSERT_TRUE(BuildFMapPPTable(p, 3));
    ExpectEntries(p, {{254, RgbEntry(255, 254, 0)}, {255, RgbEntry(255, 255, 255)}});
}

TEST(ColorTables, TofdTablesPlainAndRectified) {
    Palette p{};
    BuildTofdTable(p, 0, TofdLogic::DarkHigh);
    ExpectEntries(p, {{0, RgbEntry(0, 0, 0)}, {253, RgbEntry(253, 253, 253)}, {254, RgbEntry(0, 0, 255)}});
    BuildTofdTable(p, 1, TofdLogic::LightHigh);
    // With colour mode 1 and light-high logic, entry 200 takes 255 − 200 = 55 as its green.
    ExpectEntries(p, {{0, RgbEntry(255, 255, 0)}, {200, RgbEntry(255, 55, 0)}});
    BuildTofdTable(p, 0, TofdLogic::DarkHigh, Rectified::Yes);
    // Rectified dark-high folds about 127: entries 1 and 253 match, and so do 126 and 128.
    ExpectEntries(p, {{1, RgbEntry(2, 2, 2)}, {126, RgbEntry(252, 252, 252)}, {127, RgbEntry(254, 254, 254)},
                      {128, RgbEntry(252, 252, 252)}, {253, RgbEntry(2, 2, 2)}, {254, RgbEntry(0, 0, 255)}});
    BuildTofdTable(p, 0, TofdLogic::LightHigh, Rectified::Yes);
    // Light-high reverses the fold: entry 127 gets 2 × 0 + 1 and entry 1 gets 2 × 126 + 1.
    ExpectEntries(p, {{127, RgbEntry(1, 1, 1)}, {1, RgbEntry(253, 253, 253)}});
}

TEST(ColorTables, TofdGreyMapping) {
    const GreyThresholds t0 = TofdThresholds(0).value();
    struct Case {
        std::int32_t sample;
        int index;
    };
    // Sample 257 lands on 253 only through the cap; 767 and 1023 lie above hi and give 0.
    for (const Case& c : {Case{0, 253}, Case{256, 253}, Case{257, 253}, Case{511, 127}, Case{766, 0}, Case{767, 0},
                          Case{1023, 0}}) {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(TofdGreyIndex(c.sample, t0), c.index);
    }
    for (int range = 0; range <= 2; ++range) {
        SCOPED_TRACE(range);
        const GreyThresholds t = TofdThresholds(range).value();
        EXPECT_EQ(TofdGreyIndex(511, t), 127);
        EXPECT_EQ(TofdFlatIndex(t), 127);
    }
    EXPECT_EQ(TofdThresholds(2), (GreyThresholds{638, 383}));
    EXPECT_FALSE(TofdThresholds(3).has_value());
}

}  // namespace
}  // namespace controls::scanimage
