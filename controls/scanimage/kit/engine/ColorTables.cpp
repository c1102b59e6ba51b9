/*
 * Fills 256-entry palettes for the map and TOFD images and maps RF samples to grey indices. The
 * ramp builder splits 0..255 into six segments between breakpoints and blends one channel per
 * segment. The map builders apply it per colour mode, while the TOFD builder uses straight grey or
 * red-to-yellow shades, optionally folded about entry 127 for rectified data. The per-range
 * thresholds feed the grey-index functions, whose 0..253 results match the span the TOFD table
 * fills.
 */
#include "controls/scanimage/kit/engine/ColorTables.h"

#include <array>

#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

using platform::RoundHalfAway;
using platform::gfx::RgbEntry;

enum class Ramp { A, B };

// Six segments between the breakpoints round(k × 255 / 6).
platform::gfx::PaletteEntry RampEntry(Ramp ramp, int i) {
    // The breakpoints come to 0, 43, 85, 128, 170, 213 and 255, since halves round away from zero.
    static const std::array<int, 7> b = [] {
        std::array<int, 7> v{};
        for (int k = 0; k <= 6; ++k) v[static_cast<std::size_t>(k)] = RoundHalfAway(k * 255.0 / 6);
        return v;
    }();
    int k = 0;
    while (k < 5 && i >= b[static_cast<std::size_t>(k + 1)]) ++k;
    const int from = b[static_cast<std::size_t>(k)], to = b[static_cast<std::size_t>(k + 1)];
    const int t = RoundHalfAway((i - from) * 255.0 / (to - from));
    if (ramp == Ramp::A) {
        switch (k) {
            case 0: return RgbEntry(0, 0, t);
            case 1: return RgbEntry(0, t, 255);
            case 2: return RgbEntry(0, 255, 255 - t);
            case 3: return RgbEntry(t, 255, 0);
            case 4: return RgbEntry(255, 255 - t, 0);
            default: return RgbEntry(255, t, t);
        }
    }
    switch (k) {
        case 0: return RgbEntry(t, 0, 0);
        case 1: return RgbEntry(255, t, 0);
        case 2: return RgbEntry(255 - t, 255, 0);
        case 3: return RgbEntry(0, 255, t);
        case 4: return RgbEntry(0, 255 - t, 255);
        default: return RgbEntry(t, t, 255);
    }
}

platform::gfx::PaletteEntry ModeEntry(std::int32_t colorMode, int i) {
    switch (colorMode) {
        case 0: return RampEntry(Ramp::A, i);
        case 1: return RampEntry(Ramp::B, i);
        case 2: return RgbEntry(i, i, i);
        // Modes 0 and 1 are the two ramps and 2 is grey; any other value gives red rising to
        // yellow.
        default: return RgbEntry(255, i, 0);
    }
}

platform::gfx::PaletteEntry TofdEntry(std::int32_t colorMode, int g) {
    // Colour mode 0 is grey; any other value gives the red-to-yellow shade.
    return colorMode == 0 ? RgbEntry(g, g, g) : RgbEntry(255, g, 0);
}

}  // namespace

bool BuildFMapTable(Palette& p, std::int32_t colorMode) {
    if (colorMode < 0 || colorMode > 3) return false;
    for (int i = 0; i < 250; ++i) p[static_cast<std::size_t>(i)] = ModeEntry(colorMode, i);
    // Entries 250..253 are marks: pale red in grey mode and light grey otherwise, except in mode
    // 3, which continues its own ramp there.
    const auto mark = colorMode == 2 ? RgbEntry(255, 224, 224) : RgbEntry(224, 224, 224);
    for (int i = 250; i <= 253; ++i) p[static_cast<std::size_t>(i)] = colorMode == 3 ? ModeEntry(3, i) : mark;
    // Grey mode leaves entry 254 as it was before the call.
    if (colorMode == 0 || colorMode == 1) p[254] = ModeEntry(colorMode, 254);
    if (colorMode == 3) p[254] = RgbEntry(255, 255, 255);
    p[255] = RgbEntry(255, 255, 255);
    return true;
}

bool BuildFMapPPTable(Palette& p, std::int32_t colorMode) {
    if (colorMode < 0 || colorMode > 3) return false;
    for (int i = 0; i < 255; ++i) p[static_cast<std::size_t>(i)] = ModeEntry(colorMode, i);
    p[255] = RgbEntry(255, 255, 255);
    return true;
}

void BuildTofdTable(Palette& p, std::int32_t colorMode, TofdLogic logic, Rectified rectified) {
    const bool inverse = logic == TofdLogic::LightHigh;
    if (rectified == Rectified::No) {
        // Only entries 0..253 are written here; with light-high logic entry 0 gets 255 and entry
        // 253 gets 2.
        for (int i = 0; i <= 253; ++i) p[static_cast<std::size_t>(i)] = TofdEntry(colorMode, inverse ? 255 - i : i);
    } else {
        // Symmetric about the zero line's entry 127.
        for (int k = 0; k <= 126; ++k) {
            // Example with dark-high logic: k = 0 puts 254 at entry 127, and k = 126 puts 2 at
            // entries 1 and 253; entry 0 is left as it was.
            const auto e = TofdEntry(colorMode, inverse ? 2 * k + 1 : 254 - 2 * k);
            p[static_cast<std::size_t>(127 - k)] = e;
            p[static_cast<std::size_t>(127 + k)] = e;
        }
    }
    p[254] = RgbEntry(0, 0, 255);
    p[255] = RgbEntry(255, 255, 255);
}

std::optional<GreyThresholds> TofdThresholds(std::int32_t tofdRange) {
    switch (tofdRange) {
        case 0: return GreyThresholds{766, 256};
        case 1: return GreyThresholds{1022, 0};
        case 2: return GreyThresholds{638, 383};
        default: return std::nullopt;
    }
}

std::uint8_t TofdGreyIndex(std::int32_t v, const GreyThresholds& t) {
    // A sample at or below lo maps to 253 and one above hi maps to 0; in between, the index falls
    // linearly from lo towards hi. Example for range 0: sample 511 gives round(255 × 254 / 510) =
    // 127.
    if (v <= t.lo) return 253;
    if (v > t.hi) return 0;
    const std::int32_t index = RoundHalfAway(static_cast<double>(t.hi - v) * 254 / (t.hi - t.lo));
    // The formula reaches 254 just above lo: sample 257 in range 0 gives 253.5, which rounds to
    // 254 and is capped at 253.
    return static_cast<std::uint8_t>(index > 253 ? 253 : index);
}

std::uint8_t TofdFlatIndex(const GreyThresholds& t) {
    // Same formula for sample 511, but without the lo and hi cut-offs, so only the byte range
    // clamps it.
    const std::int32_t index = RoundHalfAway(static_cast<double>(t.hi - 511) * 254 / (t.hi - t.lo));
    return static_cast<std::uint8_t>(index < 0 ? 0 : index > 255 ? 255 : index);
}

}  // namespace controls::scanimage
