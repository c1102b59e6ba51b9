#include "controls/scanimage/mappp/engine/MapPostScan.h"

#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/kit/engine/RowTables.h"

namespace controls::scanimage {

MapPostScan::MapPostScan() = default;
MapPostScan::~MapPostScan() = default;

LoadError MapPostScan::Load(const std::filesystem::path& path, Mode08 mode08) {
    LoadResult<MapScanHeader> file = LoadMapScanFile(path, mode08);
    if (file.error != LoadError::None) return file.error;
    LoadedScan<MapScanHeader>& scan = *file.scan;

    auto s = std::make_unique<State>();
    s->header = scan.header;
    BuildFMapPPTable(s->palette, static_cast<std::int32_t>(scan.header.colorMode));
    s->filterPalette = s->palette;

    const ColumnLayout& layout = scan.layout;
    const bool inches = UnitOf(scan.header.common.measUnit) == MeasUnit::Inches;
    s->view.Reset(layout, scan.header.regionLength);
    ScrollButtons& b = s->view.Buttons();
    const bool fits = inches ? scan.header.regionLength <= 16 : scan.header.regionLength <= 400;
    b.shown = !fits;
    b.rightEnabled = !fits;

    s->rows = MapRowTable(scan.header.rangePoints);
    const auto count = static_cast<std::int16_t>(scan.header.rangePoints);
    s->working = std::move(scan.slots);
    s->untouched = s->working;
    s->third.assign(s->working.size(), AScanSlot(SlotMode::Replace, count));

    for (platform::gfx::IndexedCanvas* image : {&s->image, &s->imageCopy}) {
        if (!image->Create(layout.columns, kImageRows, &s->palette)) return LoadError::OutOfRange;
        image->FillRect({0, 0, layout.columns, kImageRows}, 255);
    }
    for (std::int32_t c = 0; c < layout.columns; ++c) {
        RenderMapColumn(s->image, nullptr, c, s->working[static_cast<std::size_t>(c)], s->rows, scan.header.rfMode, {});
    }
    state_ = std::move(s);
    return LoadError::None;
}

}  // namespace controls::scanimage
