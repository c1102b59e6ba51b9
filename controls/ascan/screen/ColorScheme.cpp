/*
 * Fixed colour tables for the A-scan canvases: the palette they start with, and four schemes
 * picked by number. Both are read through references to constant storage, so callers get the same
 * objects on every call.
 */
#include "controls/ascan/screen/ColorScheme.h"

#include <array>

namespace controls::ascan {

namespace {

constexpr PaletteEntry kBlack = RgbEntry(0, 0, 0);
constexpr PaletteEntry kWhite = RgbEntry(255, 255, 255);
constexpr PaletteEntry kGrey = RgbEntry(128, 128, 128);
constexpr PaletteEntry kYellow = RgbEntry(255, 255, 0);

// Each row fills SchemeColors in field order: background, trace, accent, text, dragged.
constexpr std::array<SchemeColors, kColorSchemeCount> kSchemes{{
    {kBlack, RgbEntry(0, 255, 0), RgbEntry(64, 64, 255), kWhite, kGrey},
    {kGrey, kYellow, RgbEntry(255, 0, 255), kWhite, RgbEntry(192, 192, 192)},
    {RgbEntry(0, 0, 176), kYellow, RgbEntry(255, 128, 0), kWhite, kGrey},
    {kWhite, kBlack, RgbEntry(0, 0, 255), kBlack, kGrey},
}};

Palette MakeInitialPalette() {
    // Value-initialising the Palette leaves every entry not set below at zero, which is black.
    Palette p{};
    p[ink::kBackground] = kBlack;
    p[ink::kTrace] = RgbEntry(0, 255, 0);
    p[ink::kGateA] = RgbEntry(0, 255, 0);
    p[ink::kGateB] = RgbEntry(128, 128, 255);
    p[ink::kDraggedGate] = kGrey;
    p[ink::kDac] = RgbEntry(255, 0, 0);
    p[ink::kUpper] = RgbEntry(64, 64, 255);
    p[ink::kLower] = kWhite;
    return p;
}

}  // namespace

const Palette& InitialPalette() {
    // Built on the first call only; every later call returns the same palette.
    static const Palette palette = MakeInitialPalette();
    return palette;
}

const SchemeColors& SchemeColorsOf(int scheme) {
    // Numbers outside 0..3 fall back to scheme 0 instead of indexing past the table.
    if (scheme < 0 || scheme >= kColorSchemeCount) scheme = 0;
    return kSchemes[static_cast<std::size_t>(scheme)];
}

}  // namespace controls::ascan
