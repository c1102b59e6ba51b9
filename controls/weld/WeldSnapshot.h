// Rendering one analysis state of a loaded weld scan on the snapshot buffers, so the
// live image and its state stay untouched.
//   SnapshotState state{record.gainChange, record.normalized, record.filterLevel, record.gate, record.overlay};
//   platform::gfx::Palette shown = RenderWeldSnapshot(image, state, palette, colorMode, curve);
#pragma once

#include "controls/weld/WeldImage.h"
#include "controls/weld/WeldMeasure.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::weld {

struct SnapshotState {
    float gainChange = 0.0f;
    bool normalized = false;
    std::int32_t filterLevel = 245;
    RoiGate gate;
    Overlay overlay;
};

// Fills the snapshot store from the backup with the state's gain and plots it into
// the snapshot bits with the overlay; returns the palette with the state's filter.
platform::gfx::Palette RenderWeldSnapshot(WeldImage& image, const SnapshotState& state,
                                          const platform::gfx::Palette& palette, int colorMode, const Curve& curve);

}  // namespace controls::weld
