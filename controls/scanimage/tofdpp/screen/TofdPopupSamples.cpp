/*
 * Cuts the sample spans the A-scan popups draw and rebuilds one column at a trial gain.
 * SampleRange clamps a start and a count to the span, and BandSamples applies it to a popup band.
 * GainPreview copies an untouched column and reapplies straightening, lateral-wave removal and
 * gain to the copy. PictureBand turns a picture's saved zoom state into a sample cut and the band
 * marks.
 */
#include "controls/scanimage/tofdpp/screen/TofdPopupSamples.h"

#include <algorithm>

#include "controls/scanimage/tofdpp/engine/TofdSignal.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

// A negative first or count counts as 0, and a first past the end gives an empty span. With 100
// samples, first 90 and count 20, `from` is 90 and the count is min(20, 10), so the span is
// samples 90..99.
std::span<const std::uint16_t> SampleRange(std::span<const std::uint16_t> samples, std::int32_t first, std::int32_t count) {
    const auto from = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, first)), samples.size());
    return samples.subspan(from, std::min<std::size_t>(static_cast<std::size_t>(std::max(0, count)), samples.size() - from));
}

std::span<const std::uint16_t> BandSamples(std::span<const std::uint16_t> samples, const PopupBand& band) {
    return SampleRange(samples, band.firstSample, band.sampleCount);
}

// The copy is shifted first, then has the reference subtracted, then gets the gain. Only columns
// inside the lateral window's left..right, both ends included, lose the reference column's
// untouched samples.
std::optional<std::vector<std::uint16_t>> GainPreview(const TofdPPEngine& engine, std::int32_t c, float db) {
    if (c < 0 || c >= engine.Columns()) return std::nullopt;
    const AScanSlot& untouched = engine.Untouched()[static_cast<std::size_t>(c)];
    if (!untouched.Present()) return std::nullopt;
    std::vector<std::uint16_t> s(untouched.Samples().begin(), untouched.Samples().end());
    if (engine.Straightened()) ShiftColumn(s, engine.Shifts()[static_cast<std::size_t>(c)]);
    const PickedWindow& lat = engine.Lateral();
    if (engine.LatRemoved() && c >= lat.window.left && c <= lat.window.right) {
        const AScanSlot& ref = engine.Untouched()[static_cast<std::size_t>(lat.reference)];
        const SampleWindow w = WindowSamples(lat.window.top, lat.window.bottom, engine.Rows(), engine.RangePoints(), engine.RowTable());
        SubtractReference(s, ref.Samples(), w);
    }
    ApplyGain(s, db);
    return s;
}

// A time span of zero or less is taken as 1.0 so the divisions stay finite. With rp 1000, t 100, a
// view top 25 after the start and a view span of 50: detail mode gives first round(25·999/100) =
// 250 and count 500. A plain zoom keeps the whole column and gives band width round(50·200/100) =
// 100 and band start round(25·199/100) = 50.
PictureAScanBand PictureBand(const TofdPPEngine& engine, const PictureState& s) {
    const std::int32_t rp = engine.RangePoints();
    const double t = engine.TimeSpan() > 0 ? engine.TimeSpan() : 1.0;
    PictureAScanBand b{0, rp, {}, {}};
    if (s.zoom != 0 && s.detailMode) {
        b.first = platform::RoundHalfAway((s.viewTopTime - engine.StartTime()) * (rp - 1) / t);
        b.count = platform::RoundHalfAway(rp * s.viewTimeSpan / t);
        b.bandWidth = 200;
    } else if (s.zoom != 0) {
        b.bandWidth = static_cast<std::int16_t>(platform::RoundHalfAway(s.viewTimeSpan * 200 / t));
        b.bandStart = static_cast<std::int16_t>(platform::RoundHalfAway((s.viewTopTime - engine.StartTime()) * 199 / t));
    }
    return b;
}

}  // namespace controls::scanimage
