// The weld image's colour tables: four palettes whose indexes 0 to 244 carry the
// amplitude scale, the quiet background, picked beam, no data and marker colours.
//   Palette p;  if (BuildWeldPalette(qrnGray, p)) header.SetPalette(p);
//   PaletteEntry hidden = WeldFilterColour(qrnGray);
#pragma once

#include "platform/gfx/IndexedCanvas.h"

namespace controls::weld {

inline constexpr int kIndexWeakest = 252;  // also: outside the region of interest
inline constexpr int kIndexPickedBeam = 253;
inline constexpr int kIndexNoData = 254;
inline constexpr int kIndexMarker = 255;
inline constexpr int kFilterOff = 245;

// False (p unchanged) for a mode outside 0 to 3.
[[nodiscard]] bool BuildWeldPalette(int colorMode, platform::gfx::Palette& p);
// The colour that replaces filtered-out levels.
platform::gfx::PaletteEntry WeldFilterColour(int colorMode);
// `p` with the levels from `filterLevel` to 244 in the filter colour (245: unchanged).
platform::gfx::Palette FilteredPalette(const platform::gfx::Palette& p, int colorMode, int filterLevel);

}  // namespace controls::weld
