// What the map post-processing control rebuilds from a map scan file: the columns
// (working, untouched and third arrays), the rendered image, the colour table, the
// view and its buttons. The shell draws the whole-map picture from these.
//   MapPostScan scan;
//   if (!scan.Load(path, Mode08::No)) ...   // failed: the previous scan stays
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

class MapPostScan {
public:
    MapPostScan();
    ~MapPostScan();

    // Reads the whole file before it replaces anything: on failure the previous scan,
    // if any, stays loaded. `buttons` are the control's arrows before the load: they change
    // only where the file's length says.
    [[nodiscard]] LoadError Load(const std::filesystem::path& path, Mode08 mode08, const ScrollButtons& buttons = {});

    bool IsLoaded() const { return state_ != nullptr; }
    // The header of the last load that read one, also when its sizes or columns then
    // failed; empty when that load failed before.
    const std::optional<MapScanHeader>& LastHeader() const { return lastHeader_; }
    // The members below need a loaded scan.
    const MapScanHeader& Header() const { return state_->header; }
    const LiveView& View() const { return state_->view; }
    const std::array<std::int16_t, kImageRows>& Rows() const { return state_->rows; }
    const platform::gfx::Palette& Palette() const { return state_->palette; }
    // The finished table, from which the colour filter restores entries.
    const platform::gfx::Palette& FilterPalette() const { return state_->filterPalette; }
    const std::vector<AScanSlot>& Working() const { return state_->working; }
    const std::vector<AScanSlot>& Untouched() const { return state_->untouched; }
    const std::vector<AScanSlot>& Third() const { return state_->third; }
    const platform::gfx::IndexedCanvas& Image() const { return state_->image; }
    const platform::gfx::IndexedCanvas& ImageCopy() const { return state_->imageCopy; }

private:
    struct State {
        MapScanHeader header;
        LiveView view;
        std::array<std::int16_t, kImageRows> rows{};
        platform::gfx::Palette palette{};
        platform::gfx::Palette filterPalette{};
        std::vector<AScanSlot> working, untouched, third;
        platform::gfx::IndexedCanvas image, imageCopy;
    };
    std::unique_ptr<State> state_;
    std::optional<MapScanHeader> lastHeader_;
};

}  // namespace controls::scanimage
