// The weld cross-section image: its layout and beam, the A-scan of every column, and
// the 8-bit palette-index pixels that columns are plotted into along their beams.
//   WeldImage image;  image.Build(geometry, scanWidth, 400, SampleKind::RF, Work::Inspection, 259);
//   image.Store(column, samples);  image.Plot(column, values, image.Bits(), Scale::Live, image.FullRange());
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/weld/WeldBeam.h"
#include "controls/weld/WeldLayout.h"

namespace controls::weld {

using controls::scanimage::AScanSlot;

enum class Work { Inspection, PostProcessing };
// Live plotting saturates at 512; snapshots spread 0..1022 over the scale.
enum class Scale { Live, Snapshot };

// First and last beam point (inclusive) whose amplitudes show.
struct BeamRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool operator==(const BeamRange&) const = default;
};

// What is drawn over the plotted image: markers in image pixels, -1 unset.
struct Overlay {
    std::int32_t lengthMarkers[2] = {-1, -1};
    std::int32_t depthMarkers[2] = {-1, -1};
    std::int32_t pickedColumn = -1;
    bool operator==(const Overlay&) const = default;
};

class WeldImage {
public:
    void Build(const WeldGeometry& g, float scanWidth, std::int32_t rangePoints, SampleKind kind, Work work,
               int controlHeight);
    void Release();
    bool Built() const { return built_; }

    const WeldLayout& Layout() const { return layout_; }
    const WeldBeam& Beam() const { return beam_; }
    SampleKind Kind() const { return kind_; }
    std::int32_t PathLength() const { return static_cast<std::int32_t>(beam_.Points().size()); }

    std::vector<AScanSlot>& Columns() { return columns_; }
    const std::vector<AScanSlot>& Columns() const { return columns_; }
    // Post-processing: the A-scans as loaded, and the gain-scaled copies for snapshots.
    std::vector<AScanSlot>& Backup() { return backup_; }
    const std::vector<AScanSlot>& Backup() const { return backup_; }
    std::vector<AScanSlot>& SnapshotStore() { return snapshotStore_; }

    std::vector<std::uint8_t>& Bits() { return bits_; }
    const std::vector<std::uint8_t>& Bits() const { return bits_; }
    std::vector<std::uint8_t>& Base() { return base_; }
    std::vector<std::uint8_t>& SnapshotBits() { return snapshotBits_; }
    const std::vector<std::uint8_t>& SnapshotBits() const { return snapshotBits_; }

    // Plots one column's beam values: a pixel keeps the lower (stronger) index.
    void Plot(std::int32_t column, std::span<const std::uint16_t> values, std::vector<std::uint8_t>& into, Scale scale,
              BeamRange range) const;
    // Clears `into` to "no data" and plots every present column of `slots`.
    void Rebuild(const std::vector<AScanSlot>& slots, std::vector<std::uint8_t>& into, Scale scale, BeamRange range,
                 const Curve* normalizeTo) const;
    // Marker lines in 255 and the picked column's beam in 253.
    void DrawOverlay(std::vector<std::uint8_t>& into, const Overlay& overlay) const;

    void Resample(std::span<const std::uint16_t> samples, const Curve* normalizeTo,
                  std::vector<std::uint16_t>& values) const;

private:
    bool built_ = false;
    WeldLayout layout_;
    WeldBeam beam_;
    SampleKind kind_ = SampleKind::Rectified;
    std::vector<AScanSlot> columns_, backup_, snapshotStore_;
    std::vector<std::uint8_t> bits_, base_, snapshotBits_;
};

}  // namespace controls::weld
