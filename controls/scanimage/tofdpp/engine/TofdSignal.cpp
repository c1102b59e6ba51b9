/*
 * Signal steps for the TOFD post-processing image, working on columns of 16-bit samples centred on
 * kZeroLine. Gain maps samples through a 1022-entry lookup table built from the dB value, and
 * ShiftColumn moves a column's data in place. StraightenShift finds by normalised
 * cross-correlation where a reference segment lies in a neighbour, and AlignColumns chains those
 * results outward from a reference column before shifting the columns. LateralSubtract subtracts a
 * saved copy of the reference column, RebuildColumns restores columns from untouched data with
 * gain and shifts, and DepthRows with DepthColumn map samples onto 400 depth rows.
 */
#include "controls/scanimage/tofdpp/engine/TofdSignal.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/Rounding.h"

namespace controls::scanimage {

using platform::RoundHalfAway;

// Below the row-table case the mapping is linear with perRow = (rangePoints − 1)/(rows − 1): rows
// 10..20 of 400 over 1000 samples give perRow ≈ 2.504, first = round(25.04) = 25 and count =
// round(50.08) + 1 − 25 = 26. With a single row perRow is 0, and the window is sample 0 alone.
SampleWindow WindowSamples(std::int32_t top, std::int32_t bottom, std::int32_t rows, std::int32_t rangePoints,
                           std::span<const std::int16_t> rowTable) {
    if (rows < rangePoints || rowTable.empty()) {
        const double perRow = rows > 1 ? static_cast<double>(rangePoints - 1) / (rows - 1) : 0.0;
        const std::int32_t first = RoundHalfAway(perRow * top);
        return {first, RoundHalfAway(perRow * bottom) + 1 - first};
    }
    // Otherwise each row is looked up in the table, with its index clamped to the table, and the
    // window runs from top's sample to bottom's sample inclusive.
    auto entry = [&](std::int32_t r) { return rowTable[static_cast<std::size_t>(std::clamp<std::int32_t>(r, 0, static_cast<std::int32_t>(rowTable.size()) - 1))]; };
    return {entry(top), entry(bottom) - entry(top) + 1};
}

namespace {

// The scaled value of every sample that the gain changes (1..1021).
using GainTable = std::array<std::uint16_t, kMaxScaled>;

GainTable MakeGainTable(double db) {
    GainTable table{};
    const double f = std::pow(10.0, 0.05 * db);
    for (std::int32_t x = 1; x < kMaxScaled; ++x) {
        const std::int32_t v = RoundHalfAway(f * (static_cast<double>(x) - kZeroLine) + kZeroLine);
        table[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(std::clamp<std::int32_t>(v, 0, kMaxScaled));
    }
    return table;
}

void ApplyGainTable(std::span<std::uint16_t> samples, const GainTable& table) {
    for (std::uint16_t& x : samples)
        if (x != 0 && x < kMaxScaled) x = table[x];
}

}  // namespace

// The table is rebuilt on every call, whereas RebuildColumns builds it once for a whole set of
// columns.
void ApplyGain(std::span<std::uint16_t> samples, double db) { ApplyGainTable(samples, MakeGainTable(db)); }

void ShiftColumn(std::span<std::uint16_t> samples, std::int32_t s) {
    const auto n = static_cast<std::int32_t>(samples.size());
    if (s == 0) return;
    // n is compared with both s and −s, so a shift as long as the column or longer, in either
    // direction, leaves only kZeroLine. An empty column returns here for any non-zero s.
    if (s >= n || -s >= n) {
        std::fill(samples.begin(), samples.end(), kZeroLine);
        return;
    }
    if (s > 0) {
        // For positive s, sample i takes sample i + s and the last s samples are vacated:
        // {1,2,3,4} shifted by 1 gives {2,3,4,511}.
        std::copy(samples.begin() + s, samples.end(), samples.begin());
        std::fill(samples.end() - s, samples.end(), kZeroLine);
    } else {
        // The ranges overlap, and copy_backward moves the data right without overwriting samples
        // not yet read. The first −s samples then become 511.
        std::copy_backward(samples.begin(), samples.end() + s, samples.end());
        std::fill(samples.begin(), samples.begin() - s, kZeroLine);
    }
}

std::optional<ShiftFound> StraightenShift(std::span<const std::uint16_t> reference,
                                          std::span<const std::uint16_t> target, std::int32_t start, std::int32_t end) {
    const std::int32_t n = end - start + 1;
    const auto rp = static_cast<std::int32_t>(std::min(reference.size(), target.size()));
    if (n <= 0 || start < 0 || end >= rp) return std::nullopt;
    // Candidate starts p run from start − n/2 (never below 0) up to, but excluding, the smaller of
    // start + n/2 and rp − n, so no candidate window passes the last sample. For start 150, end
    // 349 and 512 samples, n = 200 and p runs 50..249, which means shifts of −100..+99.
    const std::int32_t from = std::max(0, start - n / 2);
    const std::int32_t to = std::min(start + n / 2, rp - n);
    if (from >= to) return std::nullopt;

    // Reference minus its mean: its sum is 0, so the target's mean drops out of Sxy
    // and each candidate costs one dot product; the target's mean and energy slide.
    std::vector<double> ref(static_cast<std::size_t>(n));
    double mean = 0.0;
    for (std::int32_t j = 0; j < n; ++j) mean += reference[static_cast<std::size_t>(start + j)];
    mean /= n;
    double sxx = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        ref[static_cast<std::size_t>(j)] = reference[static_cast<std::size_t>(start + j)] - mean;
        sxx += ref[static_cast<std::size_t>(j)] * ref[static_cast<std::size_t>(j)];
    }
    const double rootX = std::sqrt(sxx);
    std::vector<double> t(target.begin(), target.end());
    // The target is copied to doubles once. sum and sumSq hold the sum and the sum of squares of
    // t[p..p+n−1], and for each later candidate they slide by one sample, dropping t[p−1] and
    // adding t[p+n−1].
    double sum = 0.0, sumSq = 0.0;
    for (std::int32_t j = from; j < from + n; ++j) {
        sum += t[static_cast<std::size_t>(j)];
        sumSq += t[static_cast<std::size_t>(j)] * t[static_cast<std::size_t>(j)];
    }
    // best starts below any possible score, so the first candidate is always taken. A later one
    // replaces it only when strictly better, which leaves the earliest of equal scores.
    double best = -2.0;
    std::int32_t bestAt = from;
    for (std::int32_t p = from; p < to; ++p) {
        if (p > from) {
            const double out = t[static_cast<std::size_t>(p - 1)], in = t[static_cast<std::size_t>(p + n - 1)];
            sum += in - out;
            sumSq += in * in - out * out;
        }
        // syy is the sum of squared deviations, Σy² − (Σy)²/n. Rounding in the sliding sums can
        // make it slightly negative, hence the clamp at 0.
        const double syy = std::max(0.0, sumSq - sum * sum / n);
        const double rootY = std::sqrt(syy);
        // A flat reference or a flat candidate (deviation below 0.0001) scores −1 instead of
        // dividing by almost zero, so a constant target never reaches 0.7.
        double r = -1.0;
        if (rootX >= 0.0001 && rootY >= 0.0001) {
            const double* y = t.data() + p;
            double sxy = 0.0;
            for (std::int32_t j = 0; j < n; ++j) sxy += ref[static_cast<std::size_t>(j)] * y[j];
            r = sxy / (rootY * rootX);
        }
        if (r > best) {
            best = r;
            bestAt = p;
        }
    }
    // shift = bestAt − start, positive when the segment sits later in the target: a trace 7
    // samples later gives 7.
    if (best < 0.7) return std::nullopt;
    return ShiftFound{bestAt - start, best};
}

bool AlignColumns(std::vector<AScanSlot>& slots, TofdWindow& window, std::int32_t reference, SampleWindow samples,
                  std::vector<std::int16_t>& shifts) {
    const auto columns = static_cast<std::int32_t>(slots.size());
    // shifts gets one zero per slot before any check, so every return leaves it at that length.
    shifts.assign(slots.size(), 0);
    if (reference < 0 || reference >= columns || samples.count <= 0) return false;
    // rp is the reference column's sample count, and every segment that step checks must fit in
    // 0..rp − 1.
    const std::int32_t rp = slots[static_cast<std::size_t>(reference)].Count();
    auto at = [&](std::int32_t c) -> AScanSlot& { return slots[static_cast<std::size_t>(c)]; };
    // One step of a walk: `c` against its aligned neighbour `from`. The walk ends where
    // the neighbour's segment would leave the A-scan.
    auto step = [&](std::int32_t c, std::int32_t from) {
        if (!at(c).Present() || !at(from).Present()) return false;
        // The neighbour is still unshifted at this point, so its segment lies at the window moved
        // by the neighbour's own shift. c's shift is the neighbour's shift plus the offset found,
        // which chains back to the reference column, whose shift is 0.
        const std::int32_t start = samples.first + shifts[static_cast<std::size_t>(from)];
        if (start < 0 || start + samples.count - 1 > rp - 1) return false;
        const auto found = StraightenShift(at(from).Samples(), at(c).Samples(), start, start + samples.count - 1);
        if (!found) return false;
        shifts[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(shifts[static_cast<std::size_t>(from)] + found->shift);
        return true;
    };
    // leftmost and rightmost start just past the reference, so a walk that aligns nothing leaves
    // its side at reference ± 1; when both are still there, no column aligned.
    std::int32_t leftmost = reference + 1, rightmost = reference - 1;
    // Each walk stops at its first failure: an absent column, a segment outside the A-scan, or a
    // correlation below 0.7 cuts off every column beyond it.
    for (std::int32_t i = reference - 1; i >= std::max(0, window.left); --i) {
        if (!step(i, i + 1)) break;
        leftmost = i;
    }
    for (std::int32_t i = reference + 1; i <= window.right && i < columns; ++i) {
        if (!step(i, i - 1)) break;
        rightmost = i;
    }
    if (leftmost > reference && rightmost < reference) {
        std::fill(shifts.begin(), shifts.end(), std::int16_t{0});
        return false;
    }
    // Columns are shifted only after both walks, because step reads the neighbour's unshifted
    // samples; shifting during a walk would offset the segment by the shift a second time. When
    // one walk aligned nothing, the new window excludes the reference column: reference 0 with
    // only a right walk gives left = 1.
    for (std::int32_t c = leftmost; c <= rightmost; ++c) {
        if (at(c).Present()) ShiftColumn(at(c).MakePresent(), shifts[static_cast<std::size_t>(c)]);
    }
    window.left = leftmost;
    window.right = rightmost;
    return true;
}

void SubtractReference(std::span<std::uint16_t> column, std::span<const std::uint16_t> reference, SampleWindow samples) {
    const auto end = static_cast<std::int32_t>(std::min(column.size(), reference.size()));
    // k stays within 0..end − 1 whatever the window is. Only the negative side is cut: column 0
    // under reference 1000 gives −489 and is written as 0, while 1000 over reference 0 gives 1511.
    for (std::int32_t k = std::max(0, samples.first); k < samples.first + samples.count && k < end; ++k) {
        const std::int32_t v = column[static_cast<std::size_t>(k)] + kZeroLine - reference[static_cast<std::size_t>(k)];
        column[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF));
    }
}

void LateralSubtract(std::vector<AScanSlot>& slots, std::int32_t left, std::int32_t right, std::int32_t reference,
                     SampleWindow samples) {
    const auto columns = static_cast<std::int32_t>(slots.size());
    // An out-of-range or absent reference column leaves every column untouched.
    if (reference < 0 || reference >= columns || !slots[static_cast<std::size_t>(reference)].Present()) return;
    const auto refSamples = slots[static_cast<std::size_t>(reference)].Samples();
    // Without this copy, once the loop has passed the reference column its window would read 511,
    // and later columns would have 511s subtracted.
    const std::vector<std::uint16_t> ref(refSamples.begin(), refSamples.end());  // the reference column changes too
    for (std::int32_t c = std::max(0, left); c <= right && c < columns; ++c) {
        AScanSlot& slot = slots[static_cast<std::size_t>(c)];
        if (slot.Present()) SubtractReference(slot.MakePresent(), ref, samples);
    }
}

void RebuildColumns(const std::vector<AScanSlot>& from, std::vector<AScanSlot>& to, double db,
                    std::span<const std::int16_t> shifts) {
    // The gain table is built once for all columns. At 0 dB the gain is skipped, since scaling by
    // exactly 1 leaves each sample as it was.
    const GainTable table = MakeGainTable(db);
    for (std::size_t c = 0; c < from.size() && c < to.size(); ++c) {
        // Absent columns stay absent in the rebuilt set.
        if (!from[c].Present()) {
            to[c].MakeAbsent();
            continue;
        }
        // The destination span must be at least as long as the source samples. An empty shifts
        // span, as Render passes, leaves every column unshifted.
        std::span<std::uint16_t> s = to[c].MakePresent();
        std::copy(from[c].Samples().begin(), from[c].Samples().end(), s.begin());
        if (db != 0.0) ApplyGainTable(s, table);
        if (c < shifts.size()) ShiftColumn(s, shifts[c]);
    }
}

std::vector<std::int32_t> DepthRows(const DepthGeometry& g) {
    // There is no map when there are fewer than two samples, when the depth range is empty,
    // reversed or NaN, or when the zero sample lies outside the A-scan.
    if (g.rangePoints < 2 || !(g.depthBottom > g.depthTop) || g.zeroSample < 0 || g.zeroSample >= g.rangePoints)
        return {};
    std::vector<std::int32_t> rows(static_cast<std::size_t>(g.rangePoints), -1);
    // The zero sample is row 0 by definition, and earlier samples keep −1.
    rows[static_cast<std::size_t>(g.zeroSample)] = 0;
    // half turns µs at a velocity per ms into half the sound path (× 0.001 × 0.5), and b2 is
    // (base/2)². A sample's depth is the other leg of a right triangle with hypotenuse h and one
    // leg base/2, and it is 0 when h is shorter than base/2. For velocity 5900, 10 µs after the
    // probe delay and base 40: h = 29.5 and d = √(870.25 − 400) ≈ 21.69, which over depths 0..50
    // is row round(21.69 × 399/50) = 173.
    const double half = g.velocity * 0.0005;
    const double b2 = g.base * g.base * 0.25;
    for (std::int32_t k = g.zeroSample + 1; k < g.rangePoints; ++k) {
        const double h = (k * g.timeSpan / (g.rangePoints - 1) + g.displayDelay - g.probeDelay) * half;
        const double d = std::sqrt(std::max(0.0, h * h - b2));
        const std::int32_t r = RoundHalfAway((d - g.depthTop) * 399 / (g.depthBottom - g.depthTop));
        rows[static_cast<std::size_t>(k)] = std::clamp(r, 0, 399);
    }
    return rows;
}

void DepthColumn(std::span<const std::uint16_t> samples, std::span<const std::int32_t> depthRows,
                 const GreyThresholds& thresholds, std::span<std::uint8_t> rows) {
    const std::size_t n = std::min(samples.size(), depthRows.size());
    std::size_t k = 0;
    while (k < n && depthRows[k] < 0) ++k;
    // Consecutive samples sharing a row form a group, which draws one grey index: the sample
    // farthest from 511, with the first winning ties. A lone sample fills its row down to the row
    // before the next one; a group fills only its own row. With rows {0, 3, 3, 5}, sample 0 fills
    // rows 0..2, samples 1 and 2 share row 3, row 4 is left as it was, and sample 3 fills rows
    // 5..399, since the last next is 400.
    while (k < n) {
        const std::int32_t r = depthRows[k];
        std::size_t end = k + 1;
        std::uint16_t pick = samples[k];
        while (end < n && depthRows[end] == r) {
            if (std::abs(samples[end] - 511) > std::abs(pick - 511)) pick = samples[end];
            ++end;
        }
        const std::int32_t next = end < n ? depthRows[end] : 400;
        const std::uint8_t index = TofdGreyIndex(pick, thresholds);
        // When the next row is not below r, max keeps last at r, so only row r is written.
        const std::int32_t last = end - k == 1 ? std::max(r, next - 1) : r;
        // rows must hold 400 entries; no row at 400 or above is written.
        for (std::int32_t row = r; row <= last && row < 400; ++row) rows[static_cast<std::size_t>(row)] = index;
        k = end;
    }
}

}  // namespace controls::scanimage
