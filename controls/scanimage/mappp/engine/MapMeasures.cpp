/*
 * Turns stored measures and A-scan samples into what the map view shows. For each length or height
 * record it lists candidate label rectangles around the measured points; LayoutLabelsInto then
 * takes the first candidate that overlaps no label already placed in the same call. MapScale
 * converts columns and view rows into scan units, which ResultLines formats as text. Readout scans
 * the region of an A-scan for the threshold crossing and the peak, and gives their position,
 * amplitude and, against a DAC curve, a level in dB.
 */
#include "controls/scanimage/mappp/engine/MapMeasures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/scanimage/kit/engine/NumberFormat.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

using platform::RoundHalfAway;
using platform::gfx::Rect;

// Used for all three read-out texts when a column has no data, and for the dB text when no level
// can be given.
constexpr const char* kNotAvailable = ": N/A";

enum class Side { None, Above, Below };

// Each label touches its point at one corner. Right-side labels start one pixel right of x,
// below-side labels start one pixel under y, and left or above labels end exactly at x or y.
Rect AboveRight(int x, int y, LabelSize s) { return {x + 1, y - s.height, x + 1 + s.width, y}; }
Rect BelowRight(int x, int y, LabelSize s) { return {x + 1, y + 1, x + 1 + s.width, y + 1 + s.height}; }
Rect AboveLeft(int x, int y, LabelSize s) { return {x - s.width, y - s.height, x, y}; }
Rect BelowLeft(int x, int y, LabelSize s) { return {x - s.width, y + 1, x, y + 1 + s.height}; }

// Callers pass only Above or Below; any other value falls to the below rectangle.
Rect Left(Side side, int x, int y, LabelSize s) { return side == Side::Above ? AboveLeft(x, y, s) : BelowLeft(x, y, s); }
Rect Right(Side side, int x, int y, LabelSize s) {
    return side == Side::Above ? AboveRight(x, y, s) : BelowRight(x, y, s);
}

// Both ends share the first row as their label height. Each end that lies in view gives up to two
// rectangles (above first, then below), placed on the side that keeps the label inside the view.
std::vector<Rect> LengthCandidates(const MeasRecord& m, const LabelFrame& f, LabelSize s) {
    std::vector<Rect> out;
    const std::int32_t c1 = std::min(m.col1, m.col2);
    const std::int32_t c2 = std::max(m.col1, m.col2);
    const std::int32_t x1 = c1 - f.first;
    const std::int32_t x2 = c2 - f.first;
    // Returns no candidates when the whole line lies left of the view or right of it.
    if (x2 < 0 || x1 > f.width - 1) return out;
    const int y = m.row1 + f.originY;
    // Above needs room between row 0 and the point, and below needs room inside the 400 view rows.
    const bool above = m.row1 >= s.height;
    const bool below = m.row1 + s.height + 1 <= 400;
    if (x1 >= 0) {
        const int x = x1 + f.originX;
        // A left end closer than one label width to the view's left edge takes its label on the
        // right. For example, with a label width of 30, x1 = 12 gives a right-side label.
        if (x1 < s.width) {
            if (above) out.push_back(AboveRight(x, y, s));
            if (below) out.push_back(BelowRight(x, y, s));
        } else {
            if (above) out.push_back(AboveLeft(x, y, s));
            if (below) out.push_back(BelowLeft(x, y, s));
        }
    }
    if (x2 <= f.width - 1) {
        const int x = x2 + f.originX;
        // The same test for the right edge: with a width of 400 and a label width of 30, x2 = 380
        // leaves only 20 columns, so the label goes left.
        if (f.width - x2 < s.width) {
            if (above) out.push_back(AboveLeft(x, y, s));
            if (below) out.push_back(BelowLeft(x, y, s));
        } else {
            if (above) out.push_back(AboveRight(x, y, s));
            if (below) out.push_back(BelowRight(x, y, s));
        }
    }
    // Taken whenever neither end gave a candidate. Requiring c1 != c2 keeps the division below
    // away from zero.
    if (out.empty() && !f.wholeMap && c2 != c1) {
        // The line crosses the whole view: the label sits on it in the middle.
        const int left = 215 - s.width / 2;
        // The label's row is interpolated at the view's centre column, first + 200, and 215 is the
        // 15-pixel origin plus half the 400-column view. For example, c1 = 0 at row 100, c2 = 1000
        // at row 300 and first = 300 give row 200, so top = 221 - height / 2.
        const int top =
            RoundHalfAway(static_cast<double>(f.first + 200 - c1) * (m.row2 - m.row1) / (c2 - c1) + m.row1) + 21 -
            s.height / 2;
        out.push_back({left, top, left + s.width, top + s.height});
    }
    return out;
}

// Gives one upper label at row1 and one lower label at row2, on the left when a label width fits
// before the column and then on the right when it fits after the column. The order is upper-left,
// lower-left, upper-right, lower-right.
std::vector<Rect> HeightCandidates(const MeasRecord& m, const LabelFrame& f, LabelSize s) {
    std::vector<Rect> out;
    const std::int32_t xo = m.kind - f.first;
    if (xo < 0 || xo > f.width - 1) return out;
    const int x = xo + f.originX;
    Side upper = Side::None;
    // The upper label goes below its point only if it fits both within the rows and above row2.
    // For rows 79 and 139 with a label height of 16, 96 <= 139, so it sits between the two rows.
    if (m.row1 + s.height + 1 <= 400 && m.row1 + s.height + 1 <= m.row2) {
        upper = Side::Below;
    } else if (m.row1 >= s.height + 1) {
        upper = Side::Above;
    }
    Side lower = Side::None;
    // The lower label goes above its point when it clears row1 by a label height plus one;
    // otherwise it goes below if the rows leave room, and is omitted if not.
    if (m.row2 >= m.row1 + s.height + 1) {
        lower = Side::Above;
    } else if (m.row2 + s.height + 1 <= 400) {
        lower = Side::Below;
    }
    const int y1 = m.row1 + f.originY;
    const int y2 = m.row2 + f.originY;
    if (xo >= s.width) {
        if (upper != Side::None) out.push_back(Left(upper, x, y1, s));
        if (lower != Side::None) out.push_back(Left(lower, x, y2, s));
    }
    if (f.width - 1 - xo >= s.width) {
        if (upper != Side::None) out.push_back(Right(upper, x, y1, s));
        if (lower != Side::None) out.push_back(Right(lower, x, y2, s));
    }
    return out;
}

// Empty rectangles never count as overlapping, so a record shown with no label never blocks
// another.
bool Overlaps(const Rect& a, const Rect& b) { return !a.IsEmpty() && !b.IsEmpty() && !a.Intersect(b).IsEmpty(); }

}  // namespace

void LayoutLabelsInto(std::span<const MeasRecord> records, const LabelFrame& frame, const LabelMeasure& measure,
                      std::span<Rect> labels) {
    // Labels past the shorter span keep their contents.
    const std::size_t n = std::min(records.size(), labels.size());
    for (std::size_t i = 0; i < n; ++i) {
        const MeasRecord& m = records[i];
        // Labels are numbered from 1, so the text size is measured for record index + 1.
        const LabelSize size = measure(static_cast<int>(i) + 1);
        const std::vector<Rect> candidates = m.IsLength() ? LengthCandidates(m, frame, size) : HeightCandidates(m, frame, size);
        Rect chosen;
        // Keeps the first candidate that is clear of the labels already placed at indices 0 to i -
        // 1. If every candidate overlaps, the first one is used anyway; with no candidate the
        // default rectangle, the not-shown value, stays.
        if (!candidates.empty()) {
            chosen = candidates.front();
            for (const Rect& c : candidates) {
                const bool free = std::none_of(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(i),
                                               [&](const Rect& placed) { return Overlaps(c, placed); });
                if (free) {
                    chosen = c;
                    break;
                }
            }
        }
        labels[i] = chosen;
    }
}

// Lays out into a scratch vector because the records are read as constant, then overwrites every
// record's label.
void LayoutLabels(std::span<MeasRecord> records, const LabelFrame& frame, const LabelMeasure& measure) {
    std::vector<Rect> labels(records.size());
    LayoutLabelsInto(records, frame, measure, labels);
    for (std::size_t i = 0; i < records.size(); ++i) records[i].label = labels[i];
}

// Column 0 maps to 0 and the last column to length. For example, length 2000 with 401 columns puts
// column 100 at 500. Fewer than two columns give 0 rather than dividing by zero.
float MapScale::Position(std::int32_t column) const {
    return columns > 1 ? static_cast<float>(static_cast<double>(length) * column / (columns - 1)) : 0.0f;
}

// Row 399 gives 0 and row 0 gives width (399 × 0.0025062656 is 1 to float precision). For example,
// with width 20, row 79 gives about 16.04.
float MapScale::Height(std::int32_t viewRow) const {
    return static_cast<float>(399 - viewRow) * width * 0.0025062656f;
}

// The numbers are the same in both units; s.inches only picks the format.
std::array<std::string, 3> ResultLines(const MeasRecord& m, const MapScale& s) {
    const auto f = [&](const char* mm, const char* in, double v) { return FormatNumber(s.inches ? in : mm, v); };
    // A length reports its first end's position, the signed distance to the second end, and the
    // height of its first row.
    if (m.IsLength()) {
        const float l1 = s.Position(m.col1);
        const float l2 = s.Position(m.col2);
        return {f("L = %3.1f mm", "L = %4.2f in", l1), f("dL = %3.1f mm", "dL = %4.2f in", l2 - l1),
                f("H = %3.1f mm", "H = %4.2f in", s.Height(m.row1))};
    }
    // For example, width 20 with rows 79 and 139 gives H = 13.0 mm and dH = 3.0 mm, since 16.04 -
    // 13.03 = 3.01.
    const float upper = s.Height(m.row1);
    const float lower = s.Height(m.row2);
    return {f("L = %3.1f mm", "L = %4.2f in", s.Position(m.col1)), f("H=%3.1f mm", "H=%4.2f in", lower),
            f("dH=%3.1f mm", "dH=%4.2f in", upper - lower)};
}

std::string ResultText(const MeasRecord& record, const MapScale& scale) {
    const auto lines = ResultLines(record, scale);
    return lines[0] + "|" + lines[1] + "|" + lines[2];
}

ReadoutTexts Readout(std::span<const std::uint16_t> samples, const MapRoi& roi, const ReadoutFile& file) {
    // With no samples the dB text is also N/A, even when there is no curve.
    if (samples.empty()) return {kNotAvailable, kNotAvailable, kNotAvailable};
    // The range points and the sample count both bound the window; span is at least 1, so the
    // divisions below stay finite.
    const std::int32_t last = std::min<std::int32_t>(file.rangePoints, static_cast<std::int32_t>(samples.size())) - 1;
    const double span = std::max(file.rangePoints - 1, 1);
    // Maps the region, which runs from 0 to 199, onto sample indices. For example, 64 points (span
    // 63) with start 50 and width 100 give i0 = 16 and i1 = 47. Clamping i1 at -1 can leave the
    // loop empty.
    const std::int32_t i0 = std::clamp(RoundHalfAway(span * roi.start / 199), 0, std::max(last, 0));
    const std::int32_t i1 = std::clamp(RoundHalfAway((roi.start + roi.width - 1) * span / 199), -1, last);

    std::int32_t crossing = -1;
    std::int32_t peakIndex = -1;
    std::int32_t amplitude = 0;
    const auto v = [&](std::int32_t i) { return static_cast<std::int32_t>(samples[static_cast<std::size_t>(i)]); };
    if (!file.rf) {
        // Rectified data: the threshold is a percentage of 511. Threshold 50 gives level 256, and
        // the crossing is the first sample at or above it.
        const std::int32_t level = RoundHalfAway(roi.threshold * 511 * 0.01);
        std::int32_t peak = 0;
        for (std::int32_t i = i0; i <= i1; ++i) {
            if (crossing < 0 && v(i) >= level) crossing = i;
            if (v(i) > peak) peak = v(i), peakIndex = i;
        }
        // Since the peak starts at 0, an all-zero window leaves peakIndex at -1 and amplitude at
        // 0. A peak at 1022 or above is marked saturated as 1023.
        amplitude = peak >= 1022 ? 1023 : peak;
    } else {
        // RF data is centred on 511. A negative threshold gives a level below 512 and searches
        // downwards for a minimum; otherwise the search goes upwards for a maximum.
        const std::int32_t level = RoundHalfAway(roi.threshold * 255 * 0.01 + 511);
        if (level < 512) {
            std::int32_t peak = 512;
            for (std::int32_t i = i0; i <= i1; ++i) {
                if (crossing < 0 && v(i) <= level) crossing = i;
                if (v(i) < peak) peak = v(i), peakIndex = i;
            }
            // The peak must pass 512 strictly to count. A minimum of 0 saturates, and 300 gives
            // amplitude 422.
            if (peakIndex >= 0) amplitude = peak == 0 ? 1023 : (511 - peak) * 2;
        } else {
            std::int32_t peak = 512;
            for (std::int32_t i = i0; i <= i1; ++i) {
                if (crossing < 0 && v(i) >= level) crossing = i;
                if (v(i) > peak) peak = v(i), peakIndex = i;
            }
            // For example, a maximum of 700 gives amplitude 378.
            if (peakIndex >= 0) amplitude = peak < 1022 ? 2 * peak - 1022 : 1023;
        }
    }

    ReadoutTexts t;
    if (crossing < 0) {
        t.position = " < Thr";
    } else {
        // The crossing index is scaled to the file width. For example, crossing 16, width 20 and
        // span 63 give 5.08, shown as " = 5.1mm".
        const double at = crossing * static_cast<double>(file.width) / span;
        // Narrow files get one more decimal: widths of 10 mm or less, or 0.5 in or less.
        const char* format = file.inches ? (file.width > 0.5f ? " = %04.2fin" : " = %05.3fin")
                                         : (file.width > 10.0f ? " = %03.1fmm" : " = %04.2fmm");
        t.position = FormatNumber(format, at);
    }
    // The amplitude is scaled so that 511 reads 100% and 1022 reads 200%; the saturated marker
    // reads as over 200%.
    t.amplitude = amplitude == 1023 ? " > 200%" : " = " + std::to_string(RoundHalfAway(amplitude * 0.19569471624266144)) + "%";
    if (!file.curve.empty()) {
        // The peak index is mapped onto the curve's 400 rows. For example, an amplitude of 400
        // against a curve value of 200 gives " = 6.0 dB".
        const std::int32_t row = peakIndex < 0 ? -1 : RoundHalfAway(peakIndex * 399 / span);
        const std::int32_t reference =
            row >= 0 && row < static_cast<std::int32_t>(file.curve.size()) ? file.curve[static_cast<std::size_t>(row)] : 0;
        // Without a peak or against a zero curve value there is no level to give.
        t.db = reference > 0 && amplitude > 0
                   ? FormatNumber(" = %03.1f dB", 20 * std::log10(static_cast<double>(amplitude) / reference))
                   : kNotAvailable;
    }
    return t;
}

}  // namespace controls::scanimage
