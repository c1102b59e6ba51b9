// The TOFD post-processing steps on the columns' RF samples (0..1023, zero line 511):
// software gain, column shifts, straightening by normalised cross-correlation, the
// lateral-wave subtraction and the time-to-depth row map of the linearised image.
//   auto shift = StraightenShift(left.Samples(), right.Samples(), 100, 299);
//   if (shift) ShiftColumn(slot.MakePresent(), shift->shift);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/kit/engine/ColorTables.h"

namespace controls::scanimage {

inline constexpr std::uint16_t kZeroLine = 511;
inline constexpr std::uint16_t kMaxScaled = 1022;

// A window on the image: columns left..right, rows top..bottom (all inclusive).
struct TofdWindow {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TofdWindow&) const = default;
};

// Samples first..first + count − 1 of an A-scan.
struct SampleWindow {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// The samples that image rows top..bottom span at `rows` image rows (the row table is
// used when the image has at least as many rows as samples).
SampleWindow WindowSamples(std::int32_t top, std::int32_t bottom, std::int32_t rows, std::int32_t rangePoints,
                           std::span<const std::int16_t> rowTable);

// Each sample strictly between 0 and 1022 scaled about the zero line by `db`,
// limited to 0..1022; 0 and 1022 upwards stay.
void ApplyGain(std::span<std::uint16_t> samples, double db);
// Moves the data s samples towards earlier times (later for s < 0); vacated samples,
// and all of them when |s| reaches the length, become 511.
void ShiftColumn(std::span<std::uint16_t> samples, std::int32_t s);

struct ShiftFound {
    std::int32_t shift = 0;
    double r = 0.0;
};
// Where reference samples start..end lie in the target, searched within half the
// window either way; nothing unless the best correlation reaches 0.7.
std::optional<ShiftFound> StraightenShift(std::span<const std::uint16_t> reference,
                                          std::span<const std::uint16_t> target, std::int32_t start, std::int32_t end);

// Aligns the columns of `window` outward from `reference` against their neighbours,
// writing the per-column shifts (all reset to 0) and shifting the aligned columns. The
// window narrows to the aligned columns; false, with nothing changed, when none
// aligned.
bool AlignColumns(std::vector<AScanSlot>& slots, TofdWindow& window, std::int32_t reference, SampleWindow samples,
                  std::vector<std::int16_t>& shifts);

// Adds 511 − reference[k] to each sample k of `column` within the window, so that the
// reference itself reads 511 there. A result above the sample scale stays as it is; one
// below 0 is 0, where a 16-bit word would wrap to near 65535 and draw the deepest trough
// as the highest peak.
void SubtractReference(std::span<std::uint16_t> column, std::span<const std::uint16_t> reference, SampleWindow samples);

// SubtractReference on every column of left..right with the reference column's samples
// as they were before.
void LateralSubtract(std::vector<AScanSlot>& slots, std::int32_t left, std::int32_t right, std::int32_t reference,
                     SampleWindow samples);

// Every column with data copied from `from`, with the gain and then its shift.
void RebuildColumns(const std::vector<AScanSlot>& from, std::vector<AScanSlot>& to, double db,
                    std::span<const std::int16_t> shifts);

// The depth image: for each sample from the zero line on, the depth row (0..399) it
// belongs to; samples before the zero line are −1. Empty when the depths cannot map.
struct DepthGeometry {
    std::int32_t rangePoints = 0;
    std::int32_t zeroSample = 0;
    double timeSpan = 0.0;      // µs
    double displayDelay = 0.0;  // µs
    double probeDelay = 0.0;    // µs
    double velocity = 0.0;      // length units per ms
    double base = 0.0;
    double depthTop = 0.0;
    double depthBottom = 0.0;
};
std::vector<std::int32_t> DepthRows(const DepthGeometry& g);
// The 400 depth rows of one column: a lone sample fills the rows down to the next
// sample's row, several samples of one row show the one farthest from 511.
void DepthColumn(std::span<const std::uint16_t> samples, std::span<const std::int32_t> depthRows,
                 const GreyThresholds& thresholds, std::span<std::uint8_t> rows);

}  // namespace controls::scanimage
