// Measurements on the post-processed map: the stored records, where their number
// labels go in the view or the whole-map picture, their result texts, and the
// read-out texts of the A-scan under the cursor.
//   LayoutLabels(records, ViewFrame(s), LabelSize);   auto lines = ResultLines(rec, scale);
//   ReadoutTexts t = Readout(samples, roi, file);   label.SetTexts(t.position, t.amplitude, t.db);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "controls/scanimage/kit/engine/LabelSize.h"
#include "controls/scanimage/mappp/engine/MapPostRender.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

inline constexpr int kMaxMeasures = 10;
inline constexpr std::int32_t kLengthKind = -1;

// One measurement. kind is -1 for a length, else the measured column (32 bits: inch
// maps have more columns than 16 bits hold). Rows are view rows, 0 at the top.
struct MeasRecord {
    std::int32_t kind = kLengthKind;
    std::int32_t col1 = 0;
    std::int32_t row1 = 0;
    std::int32_t col2 = 0;
    std::int32_t row2 = 0;
    platform::gfx::Rect label;  // empty when not shown
    bool IsLength() const { return kind == kLengthKind; }
    bool operator==(const MeasRecord&) const = default;
};

// Where columns and rows land: column c at x = c - first + originX, view row r at
// y = r + originY; `width` columns are shown from `first`.
struct LabelFrame {
    std::int32_t first = 0;
    std::int32_t width = 400;
    std::int32_t originX = 15;
    std::int32_t originY = 21;
    bool wholeMap = false;  // every column shown: no centred label
};
inline LabelFrame ViewFrame(std::int32_t s) { return {s, 400, 15, 21, false}; }
inline LabelFrame WholeMapFrame(std::int32_t columns) { return {0, columns, 25, 15, true}; }

using LabelMeasure = std::function<LabelSize(int number)>;

// The label rectangle of each record, in order, avoiding those placed before it.
void LayoutLabels(std::span<MeasRecord> records, const LabelFrame& frame, const LabelMeasure& measure);
// The same into `labels`, leaving the records' own rectangles alone.
void LayoutLabelsInto(std::span<const MeasRecord> records, const LabelFrame& frame, const LabelMeasure& measure,
                      std::span<platform::gfx::Rect> labels);

// Scan units and heights of the file.
struct MapScale {
    std::int32_t length = 0;    // L
    std::int32_t columns = 0;   // N
    float width = 0.0f;         // W
    bool inches = false;
    float Position(std::int32_t column) const;
    float Height(std::int32_t viewRow) const;
};

// Lines 2 to 4 of the point dialog; joined by "|" they are the result text.
std::array<std::string, 3> ResultLines(const MeasRecord& record, const MapScale& scale);
std::string ResultText(const MeasRecord& record, const MapScale& scale);

// What the read-out label shows; the dB text stays empty without a DAC curve.
struct ReadoutTexts {
    std::string position;
    std::string amplitude;
    std::string db;
    bool operator==(const ReadoutTexts&) const = default;
};
struct ReadoutFile {
    std::int32_t rangePoints = 0;
    bool rf = false;
    float width = 0.0f;
    bool inches = false;
    std::span<const std::int16_t> curve;  // empty: no DAC curve
};
// `samples` empty: a column without data.
ReadoutTexts Readout(std::span<const std::uint16_t> samples, const MapRoi& roi, const ReadoutFile& file);

}  // namespace controls::scanimage
