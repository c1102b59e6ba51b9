// The map post-processing control's image: one palette index per column and row,
// rendered from the columns through look-up tables (amplitude, or level against each
// row's DAC value), with the region of interest, and the software gain on the columns.
//   MapRenderer r;  r.Configure(rf, curve);
//   MapImage image(n);  r.Render(working, rows, {.normalise = false, .roi = roi}, image);
//   ApplyGainFactor(GainFactor(3.0f), rf, untouched, working);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

inline constexpr int kMapRows = 400;

// Region of interest: start and width in 1/200 of the A-scan, threshold in percent.
struct MapRoi {
    std::int32_t start = 0;
    std::int32_t width = 200;
    std::int32_t threshold = 10;
    // The whole A-scan at the default threshold: no region in force.
    bool IsDefault() const { return start == 0 && width == 200 && threshold == 10; }
    bool operator==(const MapRoi&) const = default;
};

// N columns by 400 rows of palette indices, stored from the top row (image row 399)
// down, each row N bytes rounded up to a multiple of 4; 255 ("no data") at first.
class MapImage {
public:
    MapImage() = default;
    explicit MapImage(std::int32_t columns);

    std::int32_t Columns() const { return columns_; }
    std::int32_t Stride() const { return stride_; }
    // Index at column c of view row r (0 = top); -1 outside.
    int At(std::int32_t c, std::int32_t r) const;
    std::span<std::uint8_t> Bits() { return bits_; }
    std::span<const std::uint8_t> Bits() const { return bits_; }
    void Fill(std::uint8_t index);
    // `width` columns from `first` with `palette`; columns outside the image are white.
    platform::gfx::IndexedImage Part(std::int32_t first, std::int32_t width, const platform::gfx::Palette& palette) const;

private:
    std::int32_t columns_ = 0;
    std::int32_t stride_ = 0;
    std::vector<std::uint8_t> bits_;
};

struct RenderChoice {
    bool normalise = false;  // dB against the DAC curve; only with a curve
    MapRoi roi;
};

class MapRenderer {
public:
    MapRenderer();
    // The file's sample kind and DAC curve (one value per image row, row 0 the bottom).
    void Configure(bool rf, std::span<const std::int16_t> curve);

    // Every column of `slots` into `image`; `rows` is the sample of each image row.
    void Render(const std::vector<AScanSlot>& slots, std::span<const std::int16_t> rows, const RenderChoice& choice,
                MapImage& image);

    // One pixel as Render finds it, for a sample read as a signed 16-bit value.
    std::uint8_t AmplitudeIndex(std::uint16_t sample) const { return amplitude_[sample]; }
    std::uint8_t LevelIndex(std::int32_t row, std::uint16_t sample);

private:
    void BuildLevelTables();

    bool rf_ = false;
    std::array<std::int16_t, kMapRows> curve_{};
    // Indexed by the 16-bit sample: 65536 entries.
    std::vector<std::uint8_t> amplitude_;
    // Per image row, samples 0..1022 (the others are the strongest colour).
    std::vector<std::uint8_t> levels_;
    bool levelsBuilt_ = false;
};

// The amplitude factor of a gain in dB.
double GainFactor(float db);
// Copies each column of `untouched` whose `present` slot holds data into `target`,
// scaling its samples; columns without data are left alone.
void ApplyGainFactor(double factor, bool rf, const std::vector<AScanSlot>& present,
                     const std::vector<AScanSlot>& untouched, std::vector<AScanSlot>& target);
// The preview of a gain on one column: RF results kept to 0..1022, rectified ones not.
std::vector<std::uint16_t> GainPreview(double factor, bool rf, std::span<const std::uint16_t> samples);
// The filter level (palette index, 255 off) in dB: of the normalised scale or of the
// amplitude scale; -100 when off.
float FilterLevelDb(std::int32_t level, bool normalised);

}  // namespace controls::scanimage
