// The report pictures of the TOFD post-processing control: one snapshot or the current
// state rebuilt from the untouched columns into the third array and rendered, without
// touching the control's state, with the measurement texts of the picture.
//   TofdPictures pics;  pics.Render(engine, 0);        // the current state: FullPic
//   pics.Render(engine, 2);  std::string m = pics.Measurement(0);  // snapshot 2: CurrentPic
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

struct PictureState {
    bool snapshot = false;
    float gain = 0.0f;
    bool linearized = false, straightened = false, lateral = false;
    float velocity = 0.0f, probeDelay = 0.0f, base = 0.0f;
    std::int32_t zeroSample = 0;
    bool depthValid = false;
    double depthTop = 0.0, depthBottom = 0.0;
    PickedWindow picked, lateralWindow;
    std::vector<TofdMeasRecord> measurements;
    std::int32_t ascanColumn = -1;
    float ascanPosition = 0.0f;
    std::int32_t firstColumn = 0;
    std::int16_t visibleMeasures = 0;
    bool detailMode = false;
    std::int16_t zoom = 0;
    double viewTopTime = 0.0, viewTimeSpan = 0.0;
    std::int32_t topRow = 0, rows = 400;
    std::vector<std::int16_t> rowTable;
    std::vector<std::int32_t> groups;
};

class TofdPictures {
public:
    TofdPictures() = default;
    // The picture objects share the bitmaps: a copy would draw into the original's.
    TofdPictures(const TofdPictures&) = delete;
    TofdPictures& operator=(const TofdPictures&) = delete;

    // Index 1..SnapCount renders that snapshot into CurrentPic (and writes its label
    // rectangles into the snapshot); anything else the current state into FullPic.
    // `ascanColumn` is the control's popup column, for the current state.
    void Render(TofdPPEngine& engine, std::int32_t index, std::int32_t ascanColumn);

    const PictureState& State() const { return state_; }
    const platform::gfx::IndexedCanvas& Image() const { return image_; }
    const platform::gfx::Canvas& FullPic() const { return *full_; }
    const platform::gfx::Canvas& CurrentPic() const { return *current_; }
    // The same bitmaps for the picture objects: each keeps its address for the life of
    // the pictures, so an object handed out once shows every later drawing.
    std::shared_ptr<const platform::gfx::Canvas> FullPicSurface() const { return full_; }
    std::shared_ptr<const platform::gfx::Canvas> CurrentPicSurface() const { return current_; }
    // The point picture of measurement `index`: the control's view with that one
    // measurement, into CurrentPic.
    void RenderPoint(const TofdPPEngine& engine, std::size_t index);
    // Resets FullPic to the empty frame of a freshly loaded scan.
    void ResetFullPic(const TofdPPEngine& engine);
    // FullPic without a scan: blank, so an object handed out before shows no scan.
    void ReleaseFullPic() { full_->Reset(1, 1); }
    // What a control window starts with: no picture state or image, the pictures blank.
    // The surfaces keep their addresses for the picture objects.
    void Reset();
    // The picture image goes with the control's window.
    void DropImage() { image_.Destroy(); }

    // The texts of measurement `index` of the picture, joined by "|"; empty outside.
    std::string Measurement(const TofdPPEngine& engine, std::int32_t index) const;
    // Whether measurement `index` has a label: in the snapshot's picture, or in the view
    // for the current state.
    bool IsMeasVisible(std::int32_t index) const;

private:
    void DrawFullPic(const TofdPPEngine& engine);
    void DrawCurrentPic(const TofdPPEngine& engine);
    std::int32_t PictureRow(const TofdPPEngine& engine, std::int32_t sample) const;

    PictureState state_;
    platform::gfx::IndexedCanvas image_;
    std::shared_ptr<platform::gfx::Canvas> full_ = std::make_shared<platform::gfx::Canvas>(1, 1);
    std::shared_ptr<platform::gfx::Canvas> current_ = std::make_shared<platform::gfx::Canvas>(430, 455);
};

// The control's 430 × 455 view: frame, scales and the visible image, no overlays.
void DrawTofdView(platform::gfx::Canvas& c, const TofdPPEngine& engine);
// A blue line from (x0, y0) to (x1, y1), both ends included, pixels outside `clip` left.
void DrawClippedLine(platform::gfx::Canvas& c, int x0, int y0, int x1, int y1, const platform::gfx::Rect& clip);
// A measurement's marks and number label: ends p1 and p2 in canvas pixels, drawn
// within `area` (right and bottom excluded).
void DrawMeasurementMarks(platform::gfx::Canvas& c, const TofdMeasRecord& m, SegmentPoint p1, SegmentPoint p2, int number,
                          const platform::gfx::Rect& area);

}  // namespace controls::scanimage
