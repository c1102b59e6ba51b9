/*
 * Builds a fresh copy of a map scan's state in memory from a scan file, then swaps it in. Load
 * reads the file, derives the colour table, the view and its scroll buttons, and the row table. It
 * keeps three column arrays: the working columns, an untouched copy and a blank third array. It
 * then creates two canvases filled with 255 and renders every working column into the first. Any
 * failure returns before state_ changes, so a scan loaded earlier stays in place.
 */
#include "controls/scanimage/mappp/engine/MapPostScan.h"

#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/kit/engine/RowTables.h"

namespace controls::scanimage {

MapPostScan::MapPostScan() = default;
MapPostScan::~MapPostScan() = default;

LoadError MapPostScan::Load(const std::filesystem::path& path, Mode08 mode08, const ScrollButtons& buttons) {
    LoadResult<MapScanHeader> file = LoadMapScanFile(path, mode08);
    // Recorded before the error check, so LastHeader reflects this load even when it fails.
    lastHeader_ = file.header;
    if (file.error != LoadError::None) return file.error;
    LoadedScan<MapScanHeader>& scan = *file.scan;

    auto s = std::make_unique<State>();
    s->header = scan.header;
    BuildFMapPPTable(s->palette, static_cast<std::int32_t>(scan.header.colorMode));
    s->filterPalette = s->palette;

    // Both arrows hidden, the left one disabled; a map longer than the view shows both
    // with the right one enabled, a metric one that fits disables the right one, an inch
    // one that fits leaves it.
    const ColumnLayout& layout = scan.layout;
    const bool inches = UnitOf(scan.header.common.measUnit) == MeasUnit::Inches;
    s->view.Buttons() = buttons;
    s->view.Reset(layout, scan.header.regionLength);
    ScrollButtons& b = s->view.Buttons();
    b.shown = false;
    // A file whose regionLength is over the limit shows the arrows; the limit is 16 for inch files
    // and 400 for all others.
    const bool fits = inches ? scan.header.regionLength <= 16 : scan.header.regionLength <= 400;
    if (!fits) {
        b.shown = true;
        b.rightEnabled = true;
    } else if (!inches) {
        b.rightEnabled = false;
    }

    s->rows = MapRowTable(scan.header.rangePoints);
    const auto count = static_cast<std::int16_t>(scan.header.rangePoints);
    s->working = std::move(scan.slots);
    // A copy taken before any change: ApplyGainFactor scales from these columns, so repeated gains
    // do not compound on the working samples.
    s->untouched = s->working;
    // One absent Replace slot per column, sized to rangePoints samples, so the third array lines
    // up with the working columns.
    s->third.assign(s->working.size(), AScanSlot(SlotMode::Replace, count));

    // Both canvases start as 255 ("no data"), but only image receives rendered columns below;
    // imageCopy keeps the fill.
    for (platform::gfx::IndexedCanvas* image : {&s->image, &s->imageCopy}) {
        if (!image->Create(layout.columns, kImageRows, &s->palette)) return LoadError::OutOfRange;
        image->FillRect({0, 0, layout.columns, kImageRows}, 255);
    }
    for (std::int32_t c = 0; c < layout.columns; ++c) {
        RenderMapColumn(s->image, nullptr, c, s->working[static_cast<std::size_t>(c)], s->rows, scan.header.rfMode, {});
    }
    // The only point where the previous state is replaced, reached only after every step above
    // succeeded.
    state_ = std::move(s);
    return LoadError::None;
}

}  // namespace controls::scanimage
