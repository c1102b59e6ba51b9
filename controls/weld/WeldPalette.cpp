/*
 * Builds the weld image's colour tables and makes filtered copies of them. BuildWeldPalette fills
 * the amplitude levels for one of four colour modes, two of which use Gradient's six ramped
 * segments. It then sets the quiet band and the three fixed picked-beam, no-data and marker
 * entries. FilteredPalette copies a built palette and paints the levels from the filter level to
 * 244 in the colour WeldFilterColour gives for the same mode, so a palette is built once and
 * filtered per level.
 */
#include "controls/weld/WeldPalette.h"

#include <array>

#include "platform/base/Rounding.h"

namespace controls::weld {

namespace {

using platform::RoundHalfAway;
using platform::gfx::RgbEntry;

// Bounds of six segments of 42 or 43 entries: 0 to 42, 43 to 84, and so on up to 213 to 254; index
// 255 lies in no segment.
constexpr std::array<int, 7> kBreak{0, 43, 85, 128, 170, 213, 255};

// Entry j of segment s: the ramp 0..255 across the segment.
template <class Colour>
void Gradient(platform::gfx::Palette& p, Colour colour) {
    for (int s = 0; s < 6; ++s) {
        for (int j = kBreak[s]; j < kBreak[s + 1]; ++j) {
            // t starts at 0 and never reaches 255, because j stops below the next bound: in
            // segment 0, j = 42 gives round(42 * 255 / 43) = round(249.07) = 249.
            const int t = RoundHalfAway(static_cast<double>(j - kBreak[s]) * 255 / (kBreak[s + 1] - kBreak[s]));
            p[static_cast<std::size_t>(j)] = colour(s, t);
        }
    }
}

}  // namespace

bool BuildWeldPalette(int colorMode, platform::gfx::Palette& p) {
    // Checked before the switch, so a refused mode writes nothing into p.
    if (colorMode < 0 || colorMode > 3) return false;
    const auto quiet = RgbEntry(224, 224, 224);
    switch (colorMode) {
        case 0:
            Gradient(p, [](int s, int t) {
                constexpr auto e = RgbEntry;
                // Ramps black to blue, blue to cyan, cyan to green, green to yellow, yellow to
                // red, then red towards white.
                const std::array<platform::gfx::PaletteEntry, 6> c{e(0, 0, t),     e(0, t, 255), e(0, 255, 255 - t),
                                                                   e(t, 255, 0),   e(255, 255 - t, 0), e(255, t, t)};
                return c[static_cast<std::size_t>(s)];
            });
            // Levels 245 to 252, including 252 (weakest and outside the region of interest), take
            // the quiet grey in place of their gradient colour.
            for (int i = 245; i <= 252; ++i) p[static_cast<std::size_t>(i)] = quiet;
            break;
        case 1:
            Gradient(p, [](int s, int t) {
                constexpr auto e = RgbEntry;
                // Ramps black to red, red to yellow, yellow to green, green to cyan, cyan to blue,
                // then blue towards white.
                const std::array<platform::gfx::PaletteEntry, 6> c{e(t, 0, 0),   e(255, t, 0),       e(255 - t, 255, 0),
                                                                   e(0, 255, t), e(0, 255 - t, 255), e(t, t, 255)};
                return c[static_cast<std::size_t>(s)];
            });
            // Only 249 to 252 take the quiet grey here; 245 to 248 keep their gradient colours.
            for (int i = 249; i <= 252; ++i) p[static_cast<std::size_t>(i)] = quiet;
            break;
        case 2:
            // Each level i becomes grey (i, i, i), so 100 gives (100, 100, 100).
            for (int i = 0; i <= 244; ++i) p[static_cast<std::size_t>(i)] = RgbEntry(i, i, i);
            for (int i = 245; i <= 252; ++i) p[static_cast<std::size_t>(i)] = RgbEntry(255, 224, 224);
            break;
        default:
            // Red (255, 0, 0) at 0 rising to (255, 252, 0) at 252, with no separate quiet band.
            for (int i = 0; i <= 252; ++i) p[static_cast<std::size_t>(i)] = RgbEntry(255, i, 0);
            break;
    }
    // Set after every mode, so these three indexes are the same in all palettes and replace what
    // Gradient wrote at 253 and 254.
    p[kIndexPickedBeam] = RgbEntry(255, 0, 255);
    p[kIndexNoData] = RgbEntry(255, 255, 255);
    p[kIndexMarker] = RgbEntry(0, 0, 255);
    return true;
}

platform::gfx::PaletteEntry WeldFilterColour(int colorMode) {
    switch (colorMode) {
        // The same colour that mode 2 gives to 245 to 252.
        case 2: return RgbEntry(255, 224, 224);
        case 3: return RgbEntry(255, 255, 0);
        // The quiet grey of modes 0 and 1, also used for any other mode value.
        default: return RgbEntry(224, 224, 224);
    }
}

platform::gfx::Palette FilteredPalette(const platform::gfx::Palette& p, int colorMode, int filterLevel) {
    platform::gfx::Palette out = p;
    // Any level outside 0 to 244, kFilterOff (245) among them, returns the copy unchanged.
    if (filterLevel < 0 || filterLevel > 244) return out;
    const auto hidden = WeldFilterColour(colorMode);
    // Example: filterLevel 200 paints the 45 levels from 200 to 244, and 0 paints every amplitude
    // level.
    for (int i = filterLevel; i <= 244; ++i) out[static_cast<std::size_t>(i)] = hidden;
    return out;
}

}  // namespace controls::weld
