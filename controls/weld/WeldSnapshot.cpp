/*
 * Renders one analysis state into the snapshot buffers. Each present backup entry is gain-adjusted
 * into the store, and each absent one is marked absent there. The store is then plotted into the
 * snapshot bits with the gate, the optional curve and the overlay, and the palette is returned
 * filtered rather than applied.
 */
#include "controls/weld/WeldSnapshot.h"

#include "controls/weld/WeldPalette.h"

namespace controls::weld {

platform::gfx::Palette RenderWeldSnapshot(WeldImage& image, const SnapshotState& state,
                                          const platform::gfx::Palette& palette, int colorMode, const Curve& curve) {
    auto& store = image.SnapshotStore();
    const auto& backup = image.Backup();
    // The loop stops at the shorter of store and backup, so any extra store entries keep their
    // previous contents.
    for (std::size_t c = 0; c < store.size() && c < backup.size(); ++c) {
        if (backup[c].Present()) {
            ApplyGain(backup[c].Samples(), state.gainChange, image.Kind(), store[c].MakePresent());
        } else {
            store[c].MakeAbsent();
        }
    }
    image.Rebuild(store, image.SnapshotBits(), Scale::Snapshot, GateRange(state.gate, image.PathLength()),
                  state.normalized ? &curve : nullptr);
    image.DrawOverlay(image.SnapshotBits(), state.overlay);
    return FilteredPalette(palette, colorMode, state.filterLevel);
}

}  // namespace controls::weld
