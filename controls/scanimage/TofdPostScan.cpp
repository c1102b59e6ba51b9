/*
 * Loads a TOFD scan file and derives everything the post-processing control shows from it. Load
 * builds a complete new State off to the side and moves it into state_ only after every step has
 * succeeded, so any early return keeps the previous scan. LateralWaveBeyondWindow and the header's
 * accessors read state_ and need a loaded scan.
 */
#include "controls/scanimage/TofdPostScan.h"

#include "controls/scanimage/PostFrames.h"
#include "controls/scanimage/RowTables.h"
#include "controls/scanimage/TofdEngine.h"

namespace controls::scanimage {

TofdPostScan::TofdPostScan() = default;
TofdPostScan::~TofdPostScan() = default;

// Lateral arrival is base*1000/usVelocity + probeDelay; e.g. base 100, velocity 5920, probe delay
// 1 gives about 17.9. That is beyond the window when it exceeds displayDelay + timeSpan, e.g. 5 +
// 10 = 15.
bool TofdPostScan::LateralWaveBeyondWindow() const {
    const TofdScanHeader& h = state_->header;
    const double lateral = static_cast<double>(h.base) * 1000 / h.usVelocity + h.probeDelay;
    return lateral > h.displayDelay + state_->timeSpan;
}

LoadError TofdPostScan::Load(const std::filesystem::path& path, Mode08 mode08, std::int16_t tofdLogic,
                             const GreyThresholds& thresholds) {
    LoadResult<TofdScanHeader> file = LoadTofdScanFile(path, mode08);
    if (file.error != LoadError::None) return file.error;
    LoadedScan<TofdScanHeader>& scan = *file.scan;
    const TofdScanHeader& h = scan.header;

    // Nothing below touches state_ until the final move, which is what keeps a failed load from
    // disturbing the current scan.
    auto s = std::make_unique<State>();
    s->header = h;
    // A tofdLogic of 0 selects DarkHigh; every other value selects LightHigh.
    BuildTofdTable(s->palette, h.colorMode, tofdLogic == 0 ? TofdLogic::DarkHigh : TofdLogic::LightHigh);
    // For example, range 50 at velocity 5920 gives a span of about 16.9; the window starts at the
    // display delay minus the probe delay.
    s->timeSpan = 2000.0 / h.usVelocity * h.range;
    s->startTime = static_cast<double>(h.displayDelay) - h.probeDelay;

    const ColumnLayout& layout = scan.layout;
    const bool inches = UnitOf(h.common.measUnit) == MeasUnit::Inches;
    s->view.Reset(layout, h.scanDistance);
    // Scanning fits the view up to 16 in inches or 400 otherwise; the right button is enabled
    // exactly when the buttons are shown.
    const bool fits = inches ? h.scanDistance <= 16 : h.scanDistance <= 400;
    s->view.Buttons().shown = !fits;
    s->view.Buttons().rightEnabled = !fits;
    // 400 samples gives zoom 0, 401..800 gives 1, and more gives 2.
    s->maxZoom = h.rangePoints <= 400 ? 0 : h.rangePoints > 800 ? 2 : 1;

    // Only one of the two mappings is filled: groups when samples outnumber image rows, otherwise
    // a row-to-sample table.
    if (h.rangePoints > kImageRows) {
        s->groups = TofdPPGroupSizes(h.rangePoints, kImageRows);
    } else {
        s->rows = SampleRowTable(h.rangePoints, kImageRows);
    }
    const auto count = static_cast<std::int16_t>(h.rangePoints);
    // The file's slots are moved in, and untouched keeps a copy. Third starts as one empty Replace
    // slot per column, each sized for rangePoints samples.
    s->working = std::move(scan.slots);
    s->untouched = s->working;
    s->third.assign(s->working.size(), AScanSlot(SlotMode::Replace, count));

    // A failed canvas creation returns before state_ is replaced. Index 255 marks columns that no
    // A-scan fills.
    for (platform::gfx::IndexedCanvas* image : {&s->image, &s->imageCopy}) {
        if (!image->Create(layout.columns, kImageRows, &s->palette)) return LoadError::OutOfRange;
        image->FillRect({0, 0, layout.columns, kImageRows}, 255);
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(h.rangePoints));
    for (std::int32_t c = 0; c < layout.columns; ++c) {
        const AScanSlot& slot = s->working[static_cast<std::size_t>(c)];
        if (!slot.Present()) continue;
        std::copy(slot.Samples().begin(), slot.Samples().end(), samples.begin());
        const auto column = TofdColumnIndexes(samples, s->rows, s->groups, thresholds);
        for (int y = 0; y < kImageRows; ++y) s->image.SetPixel(c, y, column[static_cast<std::size_t>(y)]);
    }
    // The whole-scan picture is 60 pixels wider than the columns and 445 high, leaving room for
    // the axes drawn over it.
    s->fullPic = platform::gfx::Canvas(layout.columns + 60, 445, platform::gfx::colors::White);
    PostFrames::TofdFullPicAxes(s->fullPic, {layout.columns, h.scanDistance, layout.tickStep, inches},
                                {false, s->startTime, s->startTime + s->timeSpan});
    state_ = std::move(s);
    return LoadError::None;
}

}  // namespace controls::scanimage
