// Frames and scales of the post-processing controls: the map control's frame and
// width labels, the TOFD control's position scale and left labels, and the frames and
// scales of both whole-scan pictures.
//   Canvas full(n + 60, 445);
//   PostFrames::MapFullPicAxes(full, {n, length, tickStep, inches, width});
#pragma once

#include <cstdint>

#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

struct FullPicScale {
    std::int32_t columns = 0;   // N
    std::int32_t length = 0;    // L, whole scan units
    std::int32_t tickStep = 0;  // T of the column layout
    bool inches = false;
};

// What the left edge of a TOFD picture is labelled with: depths when linearised,
// else times.
struct LeftLabels {
    bool linearized = false;
    double top = 0.0;     // depth (mm or in) or time (µs) of the top row
    double bottom = 0.0;  // of the bottom row
};

class PostFrames {
public:
    // The map control's 430 × 455 background: white, the blue image frame, and once a
    // scan is loaded the width labels.
    static void MapFrame(platform::gfx::Canvas& c, bool loaded, bool inches, double regionWidth);
    // The TOFD control's position scale under the view (rows 422 to 454).
    static void TofdPositionScale(platform::gfx::Canvas& c, double viewStartUnits, std::int32_t tickStep,
                                  std::int32_t viewLength);
    // The TOFD control's left labels (the strip 0..13 × 20..421).
    static void TofdLeftLabels(platform::gfx::Canvas& c, const LeftLabels& labels, bool inches);

    // Whole-scan pictures ((N + 60) × 445): frame, position scale and left labels.
    static void MapFullPicAxes(platform::gfx::Canvas& c, const FullPicScale& s, double regionWidth);
    static void TofdFullPicAxes(platform::gfx::Canvas& c, const FullPicScale& s, const LeftLabels& labels);

    // x of tick value v in a whole-scan picture.
    static int FullPicTickX(const FullPicScale& s, std::int32_t v);
};

}  // namespace controls::scanimage
