// The A-scan controls' name for the shared 8-bit canvas and its companions.
#pragma once

#include "platform/gfx/IndexedCanvas.h"

namespace controls::ascan {

using CDibCanvas = platform::gfx::IndexedCanvas;
using platform::gfx::BlitRects;
using platform::gfx::IndexedImage;
using platform::gfx::Palette;
using platform::gfx::PaletteEntry;
using platform::gfx::Rect;
using platform::gfx::RgbEntry;

}  // namespace controls::ascan
