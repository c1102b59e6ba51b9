/*
 * Builds and redraws the weld cross-section image. Build lays the image out from the geometry,
 * sizes one empty A-scan slot per column and one palette-index byte per pixel in rows padded to
 * the stride, and traces the beam once. Plot, Rebuild and DrawOverlay all work from that layout
 * and beam, so Build must run before any of them and again whenever the geometry changes. Resample
 * turns a column's samples into one value per beam point, and Plot writes those values along the
 * beam, starting from the column's image x.
 */
#include "controls/weld/WeldImage.h"

#include <algorithm>

#include "controls/weld/WeldPalette.h"
#include "platform/base/Rounding.h"

namespace controls::weld {

using controls::scanimage::SlotMode;
using platform::RoundHalfAway;

void WeldImage::Build(const WeldGeometry& g, float scanWidth, std::int32_t rangePoints, SampleKind kind, Work work,
                      int controlHeight) {
    // Release runs first so that no store from an earlier build survives, for example the backup
    // stores of post-processing work when this build is for inspection.
    Release();
    layout_ = LayOutWeld(g, scanWidth, controlHeight);
    kind_ = kind;
    // Every column starts as a copy of this empty slot, which has rangePoints samples.
    const AScanSlot empty(SlotMode::KeepMaximum, rangePoints);
    const auto n = static_cast<std::size_t>(layout_.columns);
    columns_.assign(n, empty);
    if (work == Work::PostProcessing) {
        backup_.assign(n, empty);
        snapshotStore_.assign(n, empty);
    }
    beam_.Build(BeamAngle(g.probeAngle), g.weldThick, scanWidth, layout_, g.skipNo, rangePoints);
    const auto size = static_cast<std::size_t>(layout_.height) * static_cast<std::size_t>(layout_.stride);
    bits_.assign(size, kIndexNoData);
    if (work == Work::PostProcessing) {
        base_.assign(size, kIndexNoData);
        snapshotBits_.assign(size, kIndexNoData);
    }
    // Set only after every store has been sized for the new layout.
    built_ = true;
}

void WeldImage::Release() {
    built_ = false;
    layout_ = {};
    beam_ = {};
    columns_.clear();
    backup_.clear();
    snapshotStore_.clear();
    bits_.clear();
    base_.clear();
    snapshotBits_.clear();
}

void WeldImage::Resample(std::span<const std::uint16_t> samples, const Curve* normalizeTo,
                         std::vector<std::uint16_t>& values) const {
    if (normalizeTo != nullptr) {
        beam_.ResampleNormalized(samples, kind_, *normalizeTo, values);
    } else {
        beam_.Resample(samples, kind_, values);
    }
}

void WeldImage::Plot(std::int32_t column, std::span<const std::uint16_t> values, std::vector<std::uint8_t>& into,
                     Scale scale, BeamRange range) const {
    const auto& path = beam_.Points();
    const std::int32_t x0 = layout_.beamOffset + column;
    // Full scale of a value. Snapshot values spread 0..1022 over 252 index steps. Live values
    // above 512 take index 0, the strongest. For example, a live 256 lands 126 steps below
    // kIndexWeakest.
    const double full = scale == Scale::Live ? 512.0 : 1022.0;
    for (std::size_t i = 0; i < path.size() && i < values.size(); ++i) {
        const std::int32_t x = x0 + path[i].dx;
        const std::int32_t y = path[i].dy;
        if (x < 0 || x >= layout_.width || y < 0 || y >= layout_.height) continue;
        // Points outside the range still get kIndexWeakest rather than staying at no data.
        int index = kIndexWeakest;
        const auto at = static_cast<std::int32_t>(i);
        if (at >= range.first && at <= range.last) {
            const int v = values[i];
            index = scale == Scale::Live && v > 512 ? 0 : kIndexWeakest - RoundHalfAway(v * 252.0 / full);
            index = std::max(index, 0);
        }
        std::uint8_t& pixel = into[static_cast<std::size_t>(y) * layout_.stride + x];
        // Because the lower index wins, the order in which columns are plotted does not change the
        // pixels where their beams overlap.
        if (index < pixel) pixel = static_cast<std::uint8_t>(index);
    }
}

void WeldImage::Rebuild(const std::vector<AScanSlot>& slots, std::vector<std::uint8_t>& into, Scale scale,
                        BeamRange range, const Curve* normalizeTo) const {
    std::fill(into.begin(), into.end(), static_cast<std::uint8_t>(kIndexNoData));
    // One buffer serves every column; Resample refills it each time.
    std::vector<std::uint16_t> values;
    for (std::size_t c = 0; c < slots.size(); ++c) {
        if (!slots[c].Present()) continue;
        Resample(slots[c].Samples(), normalizeTo, values);
        Plot(static_cast<std::int32_t>(c), values, into, scale, range);
    }
}

void WeldImage::DrawOverlay(std::vector<std::uint8_t>& into, const Overlay& o) const {
    const std::int32_t w = layout_.width, h = layout_.height, stride = layout_.stride;
    for (std::int32_t x : o.lengthMarkers) {
        if (x < 0 || x >= w) continue;
        for (std::int32_t y = 0; y < h; ++y) into[static_cast<std::size_t>(y) * stride + x] = kIndexMarker;
    }
    for (std::int32_t y : o.depthMarkers) {
        if (y < 0 || y >= h) continue;
        // Depth markers fill only the w image pixels of the row and leave the stride padding
        // alone.
        std::fill_n(into.begin() + static_cast<std::ptrdiff_t>(y) * stride, w, static_cast<std::uint8_t>(kIndexMarker));
    }
    if (o.pickedColumn < 0) return;
    const std::int32_t x0 = layout_.beamOffset + o.pickedColumn;
    // The beam is drawn after the markers, so it overwrites them where they cross.
    for (const BeamPoint& p : beam_.Points()) {
        const std::int32_t x = x0 + p.dx, y = p.dy;
        // This breaks rather than skips, so the picked beam stops at its first point outside the
        // image.
        if (x < 0 || x >= w || y < 0 || y >= h) break;
        into[static_cast<std::size_t>(y) * stride + x] = kIndexPickedBeam;
    }
}

}  // namespace controls::weld
