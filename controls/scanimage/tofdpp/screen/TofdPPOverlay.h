// The marks the TOFD post-processing control draws over its view: the mode's cursors
// and the measurements, from the engine's and the modes' state.
//   DrawTofdView(canvas, engine);
//   DrawTofdOverlay(canvas, engine, modes);
#pragma once

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "controls/scanimage/tofdpp/engine/TofdPPModes.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

// Nothing until a file is loaded.
void DrawTofdOverlay(platform::gfx::Canvas& c, const TofdPPEngine& engine, const TofdPPModes& modes);

}  // namespace controls::scanimage
