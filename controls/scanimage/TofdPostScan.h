// What the TOFD post-processing control rebuilds from a TOFD scan file: the columns
// (working, untouched and third arrays), the time window, the zoom limit, the image
// at zoom 0, the colour table, the view and its buttons, and the whole-scan picture.
//   TofdPostScan scan;
//   if (scan.Load(path, Mode08::No, 0) != LoadError::None) ...   // the previous scan stays
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "controls/scanimage/AScanSlot.h"
#include "controls/scanimage/ColorTables.h"
#include "controls/scanimage/LiveView.h"
#include "controls/scanimage/ScanFile.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

class TofdPostScan {
public:
    TofdPostScan();
    ~TofdPostScan();

    // `tofdLogic` and `thresholds` are the control's own settings. On failure the
    // previous scan, if any, stays loaded.
    [[nodiscard]] LoadError Load(const std::filesystem::path& path, Mode08 mode08, std::int16_t tofdLogic,
                                 const GreyThresholds& thresholds = {});

    bool IsLoaded() const { return state_ != nullptr; }
    // The members below need a loaded scan.
    const TofdScanHeader& Header() const { return state_->header; }
    const LiveView& View() const { return state_->view; }
    double TimeSpan() const { return state_->timeSpan; }    // T, µs
    double StartTime() const { return state_->startTime; }  // t0
    double EndTime() const { return state_->startTime + state_->timeSpan; }
    // 0 up to 400 samples, 1 up to 800, 2 beyond.
    int MaxZoom() const { return state_->maxZoom; }
    // The lateral wave arrives after the recorded window: the zero line cannot be found.
    bool LateralWaveBeyondWindow() const;
    const platform::gfx::Palette& Palette() const { return state_->palette; }
    const std::vector<AScanSlot>& Working() const { return state_->working; }
    const std::vector<AScanSlot>& Untouched() const { return state_->untouched; }
    const std::vector<AScanSlot>& Third() const { return state_->third; }
    // Zoom 0: 400 rows, a sample a row or two rows a group.
    const std::vector<std::int16_t>& Rows() const { return state_->rows; }
    const std::vector<std::int32_t>& Groups() const { return state_->groups; }
    const platform::gfx::IndexedCanvas& Image() const { return state_->image; }
    const platform::gfx::Canvas& FullPicture() const { return state_->fullPic; }

private:
    struct State {
        TofdScanHeader header;
        LiveView view;
        double timeSpan = 0.0;
        double startTime = 0.0;
        int maxZoom = 0;
        platform::gfx::Palette palette{};
        std::vector<AScanSlot> working, untouched, third;
        std::vector<std::int16_t> rows;
        std::vector<std::int32_t> groups;
        platform::gfx::IndexedCanvas image, imageCopy;
        platform::gfx::Canvas fullPic{1, 1};
    };
    std::unique_ptr<State> state_;
};

}  // namespace controls::scanimage
