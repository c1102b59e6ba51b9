// Where the number labels of TOFD measurements go in a 400 × 400 view: beside an end
// of the measurement where no earlier label is, else on the visible part of it.
//   std::vector<LabelPoint> m = {{{30, 40}, {90, 40}, false}};
//   auto rects = LayoutLabels(m, {14, 17});   // view coordinates; empty: no place
#pragma once

#include <span>
#include <vector>

#include "controls/scanimage/kit/engine/LabelSize.h"
#include "controls/scanimage/tofdpp/engine/SegmentClip.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

struct LabelPoint {
    SegmentPoint first;   // view coordinates (column − F, row − TopRow)
    SegmentPoint second;
    bool height = false;  // a height measurement: both ends in one column
};


// One rectangle per measurement, each placed seeing the ones before it.
std::vector<platform::gfx::Rect> LayoutLabels(std::span<const LabelPoint> measurements, std::span<const LabelSize> sizes);

}  // namespace controls::scanimage
