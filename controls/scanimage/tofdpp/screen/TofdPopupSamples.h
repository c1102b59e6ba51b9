// The samples the TOFD post-processing control's A-scan popups show: the zoom band of a
// column, a column at a gain the host is trying out, and a picture's A-scan.
//   popup.DrawAScan(BandSamples(engine.Working()[c].Samples(), engine.Band()));
//   if (auto s = GainPreview(engine, c, 3.0f)) popup.DrawAScan(BandSamples(*s, engine.Band()));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"

namespace controls::scanimage {

// Samples first..first+count of `samples`, cut to what there is.
std::span<const std::uint16_t> SampleRange(std::span<const std::uint16_t> samples, std::int32_t first, std::int32_t count);
// The part of `samples` the band covers, cut to what there is.
std::span<const std::uint16_t> BandSamples(std::span<const std::uint16_t> samples, const PopupBand& band);

// Untouched column `column` with the straightening, the lateral-wave removal and `db`
// applied; nothing when the column is out of range or absent.
std::optional<std::vector<std::uint16_t>> GainPreview(const TofdPPEngine& engine, std::int32_t column, float db);

// How a picture's A-scan is cut and banded: samples first..first+count of the column,
// and the band the popup marks when the picture was zoomed.
struct PictureAScanBand {
    std::int32_t first = 0, count = 0;
    std::optional<std::int16_t> bandWidth, bandStart;
};
PictureAScanBand PictureBand(const TofdPPEngine& engine, const PictureState& s);

}  // namespace controls::scanimage
