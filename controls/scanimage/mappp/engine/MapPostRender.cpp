/*
 * Turns stored A-scans into a map image of palette indices and changes their gain. MapRenderer
 * keeps a 65536-entry amplitude table, one entry for each 16-bit sample pattern, and lazily builds
 * per-row level tables against a DAC curve for the normalised view. Render writes each column of a
 * MapImage bottom-up with a 4-aligned stride; Part copies a window of it out. ApplyGainFactor
 * rewrites target samples from the untouched ones, GainPreview scales a single A-scan, and
 * FilterLevelDb turns a filter index into dB. Index 255 marks absent data, 253 marks no amplitude
 * or lying outside the region, and 0 marks the strongest.
 */
#include "controls/scanimage/mappp/engine/MapPostRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

using platform::RoundHalfAway;

// Samples 1022 and above are saturated and never scaled.
constexpr std::int32_t kLevelSamples = 1023;

// 0 gives 253, 255 gives 127 and 511 gives 0. Anything above strongestAbove is shown as strongest.
std::uint8_t FromAmplitude(std::int32_t a, std::int32_t strongestAbove) {
    if (a > strongestAbove) return 0;
    if (a < 0) return 253;  // below nothing: shown as no amplitude
    return static_cast<std::uint8_t>(RoundHalfAway(253 - a * 253.0 / 511));
}

// No amplitude reads as -14 dB, which is index 253. A positive amplitude against a zero curve
// reads as +14 dB, which is 0. An amplitude equal to the curve value reads as 0 dB, which rounds
// to 127.
std::uint8_t FromLevel(std::int32_t a, std::int32_t curve) {
    double db = -14.0;
    if (a > 0) db = curve <= 0 ? 14.0 : std::clamp(20 * std::log10(static_cast<double>(a) / curve), -14.0, 14.0);
    return static_cast<std::uint8_t>(RoundHalfAway(253 - (db + 14) * 253 / 28));
}

}  // namespace

// Negative column counts become 0, and the stride rounds up to a multiple of 4, so 401 columns
// take 404 bytes a row. Every pixel starts at 255.
MapImage::MapImage(std::int32_t columns)
    : columns_(std::max(columns, 0)),
      stride_((columns_ + 3) / 4 * 4),
      bits_(static_cast<std::size_t>(stride_) * kMapRows, 255) {}

// Returns -1 outside the image, which no stored index can equal.
int MapImage::At(std::int32_t c, std::int32_t r) const {
    if (c < 0 || c >= columns_ || r < 0 || r >= kMapRows) return -1;
    return bits_[static_cast<std::size_t>(r) * stride_ + c];
}

void MapImage::Fill(std::uint8_t index) { std::fill(bits_.begin(), bits_.end(), index); }

// Columns of the window that lie outside the image stay 255. For example, first = -10, width 400
// and 300 columns copy into part columns 10 to 309. Rows keep their memory order, and the part's
// stride is exactly its width.
platform::gfx::IndexedImage MapImage::Part(std::int32_t first, std::int32_t width,
                                           const platform::gfx::Palette& palette) const {
    platform::gfx::IndexedImage part;
    part.width = width;
    part.height = kMapRows;
    part.stride = width;
    part.palette = palette;
    part.bits.assign(static_cast<std::size_t>(width) * kMapRows, 255);
    const std::int32_t from = std::max(first, 0);
    const std::int32_t to = std::min(first + width, columns_);
    for (std::int32_t r = 0; r < kMapRows && from < to; ++r) {
        const auto* row = bits_.data() + static_cast<std::size_t>(r) * stride_;
        std::copy(row + from, row + to, part.bits.begin() + static_cast<std::ptrdiff_t>(r) * width + (from - first));
    }
    return part;
}

// Starts rectified with no curve, so the amplitude table is ready before any Configure call.
MapRenderer::MapRenderer() : amplitude_(65536) { Configure(false, {}); }

void MapRenderer::Configure(bool rf, std::span<const std::int16_t> curve) {
    rf_ = rf;
    curve_.fill(0);
    std::copy_n(curve.begin(), std::min<std::size_t>(curve.size(), curve_.size()), curve_.begin());
    // Each pattern is read as signed. Rectified patterns of 32768 and above are negative and show
    // as 253, while RF gives them 0 through their large distance from 511.
    for (std::int32_t u = 0; u < 65536; ++u) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
        amplitude_[static_cast<std::size_t>(u)] = rf ? FromAmplitude(2 * std::abs(v - 511), 510) : FromAmplitude(v, 511);
    }
    // Marks the level tables stale so they are rebuilt with the new curve and mode.
    levelsBuilt_ = false;
}

// One 1023-entry table per row, indexed by sample. RF samples count by their distance from 511.
void MapRenderer::BuildLevelTables() {
    levels_.resize(static_cast<std::size_t>(kMapRows) * kLevelSamples);
    for (std::int32_t row = 0; row < kMapRows; ++row) {
        std::uint8_t* table = levels_.data() + static_cast<std::size_t>(row) * kLevelSamples;
        for (std::int32_t v = 0; v < kLevelSamples; ++v) {
            table[v] = FromLevel(rf_ ? 2 * std::abs(v - 511) : v, curve_[static_cast<std::size_t>(row)]);
        }
    }
    levelsBuilt_ = true;
}

std::uint8_t MapRenderer::LevelIndex(std::int32_t row, std::uint16_t sample) {
    if (!levelsBuilt_) BuildLevelTables();
    // Samples of 1023 and above, and rows out of range, show as strongest.
    if (sample >= kLevelSamples || row < 0 || row >= kMapRows) return 0;
    return levels_[static_cast<std::size_t>(row) * kLevelSamples + sample];
}

void MapRenderer::Render(const std::vector<AScanSlot>& slots, std::span<const std::int16_t> rows,
                         const RenderChoice& choice, MapImage& image) {
    // The normalised path below reads levels_ directly, so the tables must exist first.
    if (choice.normalise && !levelsBuilt_) BuildLevelTables();
    const std::int32_t columns = std::min<std::int32_t>(image.Columns(), static_cast<std::int32_t>(slots.size()));
    const std::int32_t stride = image.Stride();
    // Region units are half rows: start 50 with width 100 covers image rows 100 to 299.
    const std::int32_t firstRow = std::max(0, 2 * choice.roi.start);
    const std::int32_t endRow = std::min(kMapRows, 2 * (choice.roi.start + choice.roi.width));
    // rows gives, for each image row, the sample index it shows; image rows beyond it are treated
    // like rows outside the region.
    const std::int32_t shown = std::min<std::int32_t>(kMapRows, static_cast<std::int32_t>(rows.size()));
    std::uint8_t* bits = image.Bits().data();
    for (std::int32_t c = 0; c < columns; ++c) {
        const AScanSlot& slot = slots[static_cast<std::size_t>(c)];
        // Image row i lies in memory row 399 - i.
        std::uint8_t* pixel = bits + static_cast<std::size_t>(kMapRows - 1) * stride + c;
        if (!slot.Present()) {
            for (std::int32_t i = 0; i < kMapRows; ++i, pixel -= stride) *pixel = 255;
            continue;
        }
        const auto samples = slot.Samples();
        for (std::int32_t i = 0; i < kMapRows; ++i, pixel -= stride) {
            if (i < firstRow || i >= endRow || i >= shown) {
                *pixel = 253;
                continue;
            }
            const std::uint16_t u = samples[static_cast<std::size_t>(rows[static_cast<std::size_t>(i)])];
            if (!choice.normalise) {
                *pixel = amplitude_[u];
            } else {
                *pixel = u < kLevelSamples ? levels_[static_cast<std::size_t>(i) * kLevelSamples + u] : 0;
            }
        }
    }
}

// 6 dB gives about 1.995, and -20 dB gives 0.1.
double GainFactor(float db) { return std::pow(10.0, db * 0.05); }

void ApplyGainFactor(double factor, bool rf, const std::vector<AScanSlot>& present,
                     const std::vector<AScanSlot>& untouched, std::vector<AScanSlot>& target) {
    // One table per factor: every sample below saturation maps through it.
    std::array<std::uint16_t, 1022> table{};
    // Rectified factor 2 maps 300 to 600 and 600 to 1200. RF scales around 511 and keeps 0 at 0,
    // so factor 2 maps 600 to 689.
    for (std::int32_t v = 0; v < 1022; ++v) {
        const std::int32_t scaled = rf ? (v == 0 ? 0 : RoundHalfAway((v - 511) * factor + 511)) : RoundHalfAway(v * factor);
        // Not clamped: out-of-range results keep their 16-bit pattern and render strongest.
        table[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(scaled);
    }
    const std::size_t n = std::min({present.size(), untouched.size(), target.size()});
    for (std::size_t c = 0; c < n; ++c) {
        // A column that either source lacks is made absent in the target.
        if (!present[c].Present() || !untouched[c].Present()) {
            target[c].MakeAbsent();  // a scratch column left from before a flip
            continue;
        }
        // Reading from the untouched samples keeps successive gain changes from compounding.
        const auto from = untouched[c].Samples();
        const auto to = target[c].MakePresent();
        const std::size_t count = std::min(from.size(), to.size());
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint16_t v = from[k];
            to[k] = v < 1022 ? table[v] : v;
        }
    }
}

// Unlike ApplyGainFactor, RF results are clamped to the range 0 to 1022, while rectified results
// are not clamped. Saturated samples and RF 0 are kept as they are.
std::vector<std::uint16_t> GainPreview(double factor, bool rf, std::span<const std::uint16_t> samples) {
    std::vector<std::uint16_t> preview(samples.begin(), samples.end());
    for (std::uint16_t& v : preview) {
        if (rf) {
            if (v > 0 && v < 1022) v = static_cast<std::uint16_t>(std::clamp(RoundHalfAway(factor * (v - 511)) + 511, 0, 1022));
        } else if (v < 1022) {
            v = static_cast<std::uint16_t>(RoundHalfAway(factor * v));
        }
    }
    return preview;
}

float FilterLevelDb(std::int32_t level, bool normalised) {
    // Indices outside 0 to 254 read -100 dB.
    if (level > 254 || level < 0) return -100.0f;
    // Index 0 reads 14 dB, 127 about 0.06 dB, and 254 is fixed at -14 dB.
    if (normalised) return level == 254 ? -14.0f : static_cast<float>((255 - level) * 0.10980392156862745 - 14);
    // Index 0 reads about 48.0 dB, 192 reads 36 dB, and 254 about 5.9 dB.
    return static_cast<float>(20 * std::log10((256 - level) * 4 / 256.0) + 36);
}

}  // namespace controls::scanimage
