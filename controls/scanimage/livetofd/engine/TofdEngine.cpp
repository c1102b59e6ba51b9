/*
 * Holds one TOFD scan: its setup, a palette built from colour mode and logic, grey thresholds
 * chosen by range, the column layout and view, one sample slot per column, and an indexed image.
 * Initialize checks the setup and works out the time window, the layout and how samples map to
 * image rows. It then allocates slots and a white image, and only after all of that marks the
 * engine initialised. Record turns an A-scan into palette indexes with TofdColumnIndexes and
 * writes them to the slots and the image over the columns it covers. Discrete positions come
 * through SetDiscreteAScan, which moves the view and the marker before recording. ViewImage and
 * Save only read this state, and each gives an empty result when nothing is initialised.
 */
#include "controls/scanimage/livetofd/engine/TofdEngine.h"

#include <algorithm>
#include <cmath>

#include "controls/scanimage/kit/engine/RowTables.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

TofdEngine::TofdEngine() {
    // The palette is built at once, so it is valid before any setter or Initialize is called.
    RebuildTable();
    common_.date = ScanDateText();
}

void TofdEngine::RebuildTable() {
    // Logic 0 gives DarkHigh; every other value, negatives included, gives LightHigh.
    BuildTofdTable(palette_, colorMode_, logic_ == 0 ? TofdLogic::DarkHigh : TofdLogic::LightHigh);
}

bool TofdEngine::SetColorMode(std::int16_t mode) {
    // A refused mode returns false and leaves both the mode and the palette as they were.
    if (mode < 0 || mode > 1) return false;
    colorMode_ = mode;
    RebuildTable();
    return true;
}

void TofdEngine::SetTOFDLogic(std::int16_t logic) {
    logic_ = logic;
    RebuildTable();
}

void TofdEngine::SetTOFDRange(std::int16_t range) {
    range_ = range;
    // The range is always stored, but the thresholds change only when TofdThresholds yields a set
    // for it; otherwise the previous ones stay.
    if (auto t = TofdThresholds(range)) thresholds_ = *t;
}

// Leaves scanning_ and lastColumn_ alone; Clear resets those on top of this.
void TofdEngine::DropImage() {
    initialized_ = false;
    dirty_ = false;
    slots_.clear();
    image_.Destroy();
    // The probe's place was a place on that image.
    marker_ = {};
}

void TofdEngine::Clear() {
    DropImage();
    scanning_ = false;
    lastColumn_ = -1;
}

bool TofdEngine::Initialize(const TofdSetup& s) {
    // Dropped first, so a refused setup leaves the engine uninitialised with no slots, no image
    // and no marker.
    DropImage();
    const bool unitOk = s.measUnit == 0 || s.measUnit == 1;
    const MeasUnit unit = UnitOf(static_cast<std::uint32_t>(s.measUnit));
    // A velocity of 0 is taken: the end of the time window is then at infinity, and the
    // post-processing control opens the scan without a depth scale.
    if (!unitOk || !(s.base > 0) || !(s.displayDelay >= 0) || !(s.range > 0) || s.rangePoints <= 0 ||
        s.rangePoints > 32767 || !(s.probeDelay >= 0) || !(s.usVelocity >= 0) || s.scanDistance <= 0 ||
        s.scanDistance > MaxScanLength(unit, ScanRule::Tofd))
        return false;
    setup_ = s;
    // Worked example: display delay 3, probe delay 0.5, range 30 and velocity 3230 give a start of
    // 2.5 and an end of 2.5 + 60000 / 3230, about 21.08.
    startTime_ = static_cast<double>(s.displayDelay) - s.probeDelay;
    endTime_ = startTime_ + static_cast<double>(s.range) * 2000 / s.usVelocity;

    layout_ = ColumnGeometry(unit, s.scanDistance, ScanRule::Tofd);
    view_.Reset(layout_, s.scanDistance);
    // In millimetres the right arrow is enabled only for distances over 400; inch setups keep
    // whatever Reset left.
    if (unit == MeasUnit::Millimetres) view_.Buttons().rightEnabled = s.scanDistance > 400;

    groups_.clear();
    rows_.clear();
    // More points than image rows: samples are grouped, and each group yields two rows. Otherwise
    // rows_ names the sample shown on each row. Only one of the two tables is ever filled, and
    // ColumnIndexesOf picks its path by that.
    if (s.rangePoints > kImageRows) {
        groups_ = GroupSizes(s.rangePoints * 0.005, kImageRows / 2);
    } else {
        rows_ = SampleRowTable(s.rangePoints, kImageRows);
    }
    // One slot per column, each sized for rangePoints samples.
    slots_.assign(static_cast<std::size_t>(layout_.columns), AScanSlot(SlotMode::Replace, static_cast<std::int16_t>(s.rangePoints)));
    // A failure here returns false with slots already assigned but initialized_ still false.
    if (!image_.Create(layout_.columns, kImageRows, &palette_)) return false;
    image_.FillRect({0, 0, layout_.columns, kImageRows}, 255);
    lastColumn_ = -1;
    marker_ = {};
    initialized_ = true;
    return true;
}

std::vector<std::uint8_t> TofdEngine::ColumnIndexes(std::span<const std::int16_t> samples) const {
    return TofdColumnIndexes(samples, rows_, groups_, thresholds_);
}

namespace {

template <class Sample>
void ColumnIndexesOf(std::span<const Sample> samples, std::span<const std::int16_t> rows,
                     std::span<const std::int32_t> groups, const GreyThresholds& thresholds, std::uint8_t flat,
                     PendingTail tail, std::vector<std::uint8_t>& out) {
    auto index = [&thresholds](std::int32_t v) { return TofdGreyIndex(v, thresholds); };
    // Row-table path: each output row takes the sample rows_ names, up to the shorter of the
    // output and the table.
    if (groups.empty()) {
        for (std::size_t i = 0; i < out.size() && i < rows.size(); ++i) {
            out[i] = index(samples[static_cast<std::size_t>(rows[i])]);
        }
        return;
    }
    // Each group of samples becomes two rows: its extremes in the order they occur. A
    // group with one extreme leaves its second row to be averaged with the next group.
    std::int32_t pending = -1;
    std::int32_t prev = 0;
    std::size_t at = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::size_t first = 2 * g, second = 2 * g + 1;
        // Starting both at 511 means only samples above 511 count as a maximum and only those
        // below as a minimum. A sample of exactly 511 is neither, and the else-if keeps one sample
        // from counting as both.
        std::int32_t max = 511, min = 511;
        std::size_t maxAt = 0, minAt = 0;
        bool hasMax = false, hasMin = false;
        for (std::int32_t k = 0; k < groups[g] && at < samples.size(); ++k, ++at) {
            const std::int32_t v = samples[at];
            if (v > max) {
                max = v;
                maxAt = at;
                hasMax = true;
            } else if (v < min) {
                min = v;
                minAt = at;
                hasMin = true;
            }
        }
        // A group with no sample off 511 fills both rows with the flat index. A pending row above
        // takes the mean of its value and 511.
        if (!hasMax && !hasMin) {
            if (pending >= 0) out[static_cast<std::size_t>(pending)] = index((prev + 511) / 2);
            out[first] = out[second] = flat;
            pending = -1;
        } else if (hasMax && hasMin) {
            // Worked example: a group of 600 then 400 has its maximum first, so early is 600 and
            // late 400, and the rows read 600 then 400.
            const std::int32_t early = maxAt < minAt ? max : min;
            const std::int32_t late = maxAt < minAt ? min : max;
            if (pending >= 0) out[static_cast<std::size_t>(pending)] = index((prev + early) / 2);
            out[first] = index(early);
            out[second] = index(late);
            pending = -1;
        } else {
            // One extreme: the first row shows it and the second waits. The next group fills it
            // with the mean of this value and its own first value, so 600 followed by an early 400
            // gives index(500).
            const std::int32_t v = hasMax ? max : min;
            if (pending >= 0) out[static_cast<std::size_t>(pending)] = index((prev + v) / 2);
            out[first] = index(v);
            pending = static_cast<std::int32_t>(second);
            prev = v;
        }
    }
    // A row still pending after the last group copies the row one or two above. With the last
    // group on rows 6 and 7, TwoAbove copies row 5 and OneAbove row 6. A pending row 1 under
    // TwoAbove stays as it was filled.
    const std::int32_t back = tail == PendingTail::TwoAbove ? 2 : 1;
    if (pending >= back) out[static_cast<std::size_t>(pending)] = out[static_cast<std::size_t>(pending - back)];
}

}  // namespace

std::vector<std::uint8_t> TofdColumnIndexes(std::span<const std::int16_t> samples, std::span<const std::int16_t> rows,
                                            std::span<const std::int32_t> groups, const GreyThresholds& thresholds) {
    // Rows the mapping does not reach keep 255.
    std::vector<std::uint8_t> out(kImageRows, 255);
    ColumnIndexesOf(samples, rows, groups, thresholds, TofdFlatIndex(thresholds), PendingTail::TwoAbove, out);
    return out;
}

void TofdColumnIndexes(std::span<const std::uint16_t> samples, std::span<const std::int16_t> rows,
                       std::span<const std::int32_t> groups, const GreyThresholds& thresholds,
                       std::uint8_t flatIndex, PendingTail tail, std::vector<std::uint8_t>& out) {
    // One entry per row-table row, or two per group.
    out.assign(groups.empty() ? rows.size() : 2 * groups.size(), 255);
    ColumnIndexesOf(samples, rows, groups, thresholds, flatIndex, tail, out);
}

Recorded TofdEngine::SetAScan(float position, std::span<const std::int16_t> samples) {
    // In discrete mode samples must come through SetDiscreteAScan instead.
    if (positioning_ == Positioning::Discrete) return Recorded::Nothing;
    return Record(position, samples);
}

Recorded TofdEngine::Record(float position, std::span<const std::int16_t> samples) {
    if (!initialized_ || !scanning_) return Recorded::Nothing;
    // A short A-scan is dropped whole rather than recorded in part.
    if (samples.size() < static_cast<std::size_t>(setup_.rangePoints)) return Recorded::Nothing;
    const std::int32_t n = layout_.columns;
    const std::int32_t L = setup_.scanDistance;
    // Once the scan has gone past an end, further positions beyond that end are ignored until one
    // comes back inside.
    if (position < 0 && lastColumn_ == -1) return Recorded::Nothing;
    if (position > L && lastColumn_ == n) return Recorded::Nothing;

    std::int32_t c = 0, from = 0, to = 0;
    if (positioning_ == Positioning::Discrete) {
        // Discrete: the position's column and its two neighbours, clipped to the image, so an end
        // column writes only two.
        c = ColumnOfPosition(position, n, L);
        from = std::max(c - 1, 0);
        to = std::min(c + 1, n - 1);
    } else {
        // Continuous: off-scale positions map to -1 or n, and the write covers the gap from
        // lastColumn_. From 4 to 8 it fills 5 to 8; from 8 back to 5 it fills 5 to 7; the same
        // column is rewritten alone.
        c = position < 0 ? -1 : position > L ? n : ColumnOfPosition(position, n, L);
        from = to = c;
        if (c > lastColumn_) {
            from = lastColumn_ + 1;
            to = std::min(c, n - 1);
        } else if (c < lastColumn_) {
            from = std::max(c, 0);
            to = lastColumn_ - 1;
        }
        from = std::max(from, 0);
        to = std::min(to, n - 1);
    }
    // The slots keep the first rangePoints raw samples, while the image column is derived from the
    // whole span.
    const std::vector<std::uint16_t> values(samples.begin(), samples.begin() + setup_.rangePoints);
    const std::vector<std::uint8_t> column = ColumnIndexes(samples);
    for (std::int32_t col = from; col <= to; ++col) {
        (void)slots_[static_cast<std::size_t>(col)].Store(values);
        for (int y = 0; y < kImageRows; ++y) image_.SetPixel(col, y, column[static_cast<std::size_t>(y)]);
    }
    // May be -1 or n, which the end checks above rely on.
    lastColumn_ = c;
    const bool moved = view_.FollowColumn(c);
    dirty_ = true;
    // The marker's place is measured from the view's start in scan units.
    if (positioning_ == Positioning::Discrete) marker_ = {position - view_.ViewStartUnits(), 0};
    return moved ? Recorded::ColumnsAndView : Recorded::Columns;
}

Recorded TofdEngine::SetDiscreteAScan(float position, float xDeviation, std::span<const std::int16_t> samples) {
    if (!initialized_ || positioning_ != Positioning::Discrete) return Recorded::Nothing;
    // Within 0.5 either way the direction is 0. Further out it is -1 or 1, so 0.7 gives 1 and -0.3
    // gives 0; NaN fails every test and gives 1.
    const std::int32_t direction = xDeviation > -0.5f && xDeviation < 0.5f ? 0 : xDeviation < 0 ? -1 : 1;
    const std::int32_t n = layout_.columns;
    const std::int32_t L = setup_.scanDistance;
    // Before the start: the view goes to the first page with its left arrow off, and nothing is
    // recorded.
    if (position < 0) {
        view_.MoveTo(0);
        view_.Buttons().leftEnabled = false;
        lastColumn_ = -1;
        marker_ = {};
        return Recorded::ColumnsAndView;
    }
    if (position > L) {
        view_.MoveTo(n - kViewColumns);
        view_.Buttons().rightEnabled = false;
        lastColumn_ = n;
        marker_ = {};
        return Recorded::ColumnsAndView;
    }
    const std::int32_t f = ColumnOfPosition(position, n, L);
    const std::int32_t start = view_.ViewStart();
    // Inside the view a direction of 0 records. Any other direction only moves the marker and
    // remembers the column.
    if (f >= start && f < start + kViewColumns) {
        if (direction == 0) return Record(position, samples);
        lastColumn_ = f;
        marker_ = {position - view_.ViewStartUnits(), direction};
        return Recorded::Nothing;
    }
    lastColumn_ = f;
    // Outside the view it jumps to the page of 200 columns holding f, so column 437 gives a view
    // starting at 400. This happens whether or not a scan is running, though Record itself still
    // needs one.
    view_.MoveTo((f / 200) * 200);
    marker_ = {position - view_.ViewStartUnits(), direction};
    if (direction == 0) (void)Record(position, samples);
    return Recorded::ColumnsAndView;
}

platform::gfx::IndexedImage TofdEngine::ViewImage() const {
    // An empty canvas, so an uninitialised engine shows the same picture however it got there.
    if (!initialized_) return ViewOf(platform::gfx::IndexedCanvas(), 0, palette_);
    return ViewOf(image_, view_.ViewStart(), palette_);
}

bool TofdEngine::Save(const std::filesystem::path& path, Mode08 mode08) const {
    // Nothing is written without an initialised scan.
    if (!initialized_) return false;
    TofdScanHeader h;
    h.common = common_;
    // The unit comes from the setup, replacing whatever the common block held.
    h.common.measUnit = static_cast<std::uint32_t>(setup_.measUnit);
    h.scanDistance = setup_.scanDistance;
    h.base = setup_.base;
    h.displayDelay = setup_.displayDelay;
    h.range = setup_.range;
    h.rangePoints = setup_.rangePoints;
    h.probeDelay = setup_.probeDelay;
    h.usVelocity = setup_.usVelocity;
    h.colorMode = colorMode_;
    h.averaging = averaging_;
    return SaveScanFile(path, h, slots_, mode08);
}

}  // namespace controls::scanimage
