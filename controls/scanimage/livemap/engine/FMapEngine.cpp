/*
 * Keeps a live scan map: one AScanSlot per image column, an indexed amplitude image drawn from
 * those slots and, when the host answers the curve request with a curve, a second image of each
 * sample's level against that curve. Initialize checks the setup, asks for the curve, then sizes
 * the layout, view, row table, slots and canvases. SetAScan records only between StartScan and
 * StopScan on an initialised map, and it redraws each column it stores. Every state change bumps
 * changes_, which Initialize compares around its curve request to notice a handler that re-entered
 * the engine.
 */
#include "controls/scanimage/livemap/engine/FMapEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/kit/engine/RowTables.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

using platform::RoundHalfAway;

// Both map canvases start as kImageRows rows of index 255, which is the index RenderMapColumn
// writes for a column with no slot data, so untouched columns look like absent ones.
bool CreateImage(platform::gfx::IndexedCanvas& canvas, std::int32_t width, const platform::gfx::Palette& palette) {
    if (!canvas.Create(width, kImageRows, &palette)) return false;
    canvas.FillRect({0, 0, width, kImageRows}, 255);
    return true;
}

}  // namespace

// Linear from 253 at amplitude 0 down to 0 at 511, rounded half away from zero, and anything above
// 511 gives 0. Example: 20 gives 253 - 20 × 253 / 511 = 243.1, so 243.
std::uint8_t MapAmplitudeIndex(std::int32_t a) {
    if (a > 511) return 0;
    return static_cast<std::uint8_t>(RoundHalfAway(253 - a * 253.0 / 511));
}

// The level in dB is 20·log10(amplitude / curvePoint), clamped to ±14, then mapped so that +14
// gives 0, 0 dB gives 254 - 127 = 127 and -14 gives 254. Example: 20 against 100 is -13.98 dB, and
// 0.02 × 254 / 28 rounds to 0, so the index is 254.
std::uint8_t MapDacIndex(std::int32_t a, std::int32_t curvePoint) {
    double level = 0;
    // From 1022 upward the amplitude takes the top level, whatever the curve point is.
    if (a >= 1022) {
        level = 14;
    } else if (a <= 0) {
        level = -14;
    } else if (curvePoint <= 0) {
        // A curve point at or below 0 counts as 0: every echo is far above it.
        level = 14;
    } else {
        level = std::clamp(20 * std::log10(static_cast<double>(a) / curvePoint), -14.0, 14.0);
    }
    return static_cast<std::uint8_t>(254 - RoundHalfAway((level + 14) * 254 / 28));
}

// Day, month abbreviation and four-digit year, joined by hyphens, with no leading zero on the day.
// localtime_r is the POSIX re-entrant form and writes into the local tm.
std::string ScanDateText() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mday) + "-" + kMonths[local.tm_mon] + "-" + std::to_string(local.tm_year + 1900);
}

FMapEngine::FMapEngine() { BuildFMapTable(palette_, colorMode_); }

// changes_ is bumped only when something is really dropped, so a second Clear leaves it alone.
// Initialize relies on this so that a refused nested Initialize goes unnoticed.
void FMapEngine::Clear() {
    if (initialized_ || scanning_ || dirty_ || !slots_.empty() || image_.Width() > 0 || dac_) ++changes_;
    initialized_ = false;
    dirty_ = false;
    scanning_ = false;
    slots_.clear();
    image_.Destroy();
    dac_.reset();
}

bool FMapEngine::Initialize(const FMapSetup& s, const CurveRequest& request) {
    // Because Clear runs first, a refused call still drops the map that was held before.
    Clear();
    // !(regionWidth > 0) also refuses NaN. The length limit depends on the unit: the tests accept
    // 20000 for unit 0 and 8000 for unit 1, and refuse one more than each.
    const bool unitOk = s.measUnit == 0 || s.measUnit == 1;
    // Slots count their samples in 16 bits.
    if (!unitOk || s.rangePoints <= 0 || s.rangePoints > 32767 || s.regionLength <= 0 || !(s.regionWidth > 0) ||
        s.regionLength > MaxScanLength(UnitOf(static_cast<std::uint32_t>(s.measUnit)), ScanRule::Map))
        return false;
    // A new map begins.
    ++changes_;
    setup_ = s;
    dacNormalize_ = false;

    curveMode_ = 0;
    if (request) {
        // The snapshot is taken after this call's own bump, so only a change made by the handler
        // differs from it.
        const std::uint64_t changes = changes_;
        const std::optional<CurveAnswer> answer = request();
        // The window's end, a new Initialize or any change inside the request stored the
        // map it left.
        if (!answer || changes_ != changes) return initialized_;
        curveMode_ = answer->curveMode;
        curve_ = answer->curve;
    }
    // In RF mode any curve kind becomes 9, and with no curve the kind stays 0.
    if (curveMode_ != 0 && s.rfMode) curveMode_ = 9;

    const MeasUnit unit = UnitOf(static_cast<std::uint32_t>(s.measUnit));
    layout_ = ColumnGeometry(unit, s.regionLength, ScanRule::Map);
    view_.Reset(layout_, s.regionLength);
    // Only millimetre maps longer than 400 show and enable the right arrow. Other units keep what
    // view_.Reset set.
    if (unit == MeasUnit::Millimetres) {
        view_.Buttons().shown = s.regionLength > 400;
        view_.Buttons().rightEnabled = s.regionLength > 400;
    }

    // Maps each image row to a sample index. With 1000 range points the tests find row 399 showing
    // sample 999.
    rows_ = MapRowTable(s.rangePoints);
    // RF slots keep the latest A-scan, and rectified slots keep the maximum of each sample.
    slots_.assign(static_cast<std::size_t>(layout_.columns),
                  AScanSlot(s.rfMode ? SlotMode::Replace : SlotMode::KeepMaximum, static_cast<std::int16_t>(s.rangePoints)));
    // A failed canvas leaves initialized_ false, so SetAScan and Save keep refusing.
    if (!CreateImage(image_, layout_.columns, palette_)) return false;
    // Without a curve there is no DAC canvas: DacImage returns null and ShownImage uses the
    // amplitude image.
    if (curveMode_ != 0) {
        dac_ = std::make_unique<platform::gfx::IndexedCanvas>();
        if (!CreateImage(*dac_, layout_.columns, palette_)) return false;
    }
    // -1 means that nothing has been recorded yet, so the first SetAScan fills from column 0.
    lastColumn_ = -1;
    initialized_ = true;
    common_.date = ScanDateText();
    return true;
}

Recorded FMapEngine::SetAScan(float position, std::span<const std::int16_t> samples) {
    // This also refuses calls made inside Initialize's curve request, because Clear has already
    // reset initialized_.
    if (!initialized_ || !scanning_) return Recorded::Nothing;
    if (samples.size() < static_cast<std::size_t>(setup_.rangePoints)) return Recorded::Nothing;
    const std::int32_t n = layout_.columns;
    // While the last record already sits before the region (-1) or past it (n), more positions on
    // that side record nothing.
    if (position < 0 && lastColumn_ == -1) return Recorded::Nothing;
    if (position > setup_.regionLength && lastColumn_ == n) return Recorded::Nothing;

    const std::int32_t c = position < 0                      ? -1
                           : position > setup_.regionLength ? n
                                                             : ColumnOfPosition(position, n, setup_.regionLength);
    // Covers every column passed since the last record: forward from lastColumn_ + 1 up to c,
    // backward from c up to lastColumn_ - 1, or only c when unchanged. Example: on a 1000-column
    // map a first A-scan at 10 fills 0..10, and a later one at 5 fills 5..9.
    std::int32_t from = c, to = c;
    if (c > lastColumn_) {
        from = lastColumn_ + 1;
        to = std::min(c, n - 1);
    } else if (c < lastColumn_) {
        from = std::max(c, 0);
        to = lastColumn_ - 1;
    }
    // Only the first rangePoints samples are kept.
    std::vector<std::uint16_t> values(samples.begin(), samples.begin() + setup_.rangePoints);
    // Clamping to 0..n-1 lets c = -1 or c = n store into real columns only.
    for (std::int32_t col = std::max(from, 0); col <= std::min(to, n - 1); ++col) {
        (void)slots_[static_cast<std::size_t>(col)].Store(values);
        RenderColumn(col);
    }
    ++changes_;
    lastColumn_ = c;
    // FollowColumn reports whether the view start moved, and that picks ColumnsAndView.
    const bool moved = view_.FollowColumn(c);
    dirty_ = true;
    return moved ? Recorded::ColumnsAndView : Recorded::Columns;
}

void FMapEngine::RenderColumn(std::int32_t column) {
    RenderMapColumn(image_, dac_.get(), column, slots_[static_cast<std::size_t>(column)], rows_, setup_.rfMode, curve_);
}

void RenderMapColumn(platform::gfx::IndexedCanvas& image, platform::gfx::IndexedCanvas* dac, std::int32_t column,
                     const AScanSlot& slot, std::span<const std::int16_t> rows, bool rf,
                     std::span<const std::int16_t> curve) {
    // Row i is drawn kImageRows - 1 - i down: the columns are built top down and set whole.
    std::array<std::uint8_t, kImageRows> shown;
    if (!slot.Present()) {
        shown.fill(255);
        image.SetColumn(column, 0, shown);
        return;
    }
    std::array<std::uint8_t, kImageRows> dacShown;
    const auto s = slot.Samples();
    const int n = static_cast<int>(std::min<std::size_t>(kImageRows, rows.size()));
    // One DAC row per curve point, up to n rows, and none without a DAC canvas.
    const int dacRows = dac ? static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), curve.size())) : 0;
    for (int i = 0; i < n; ++i) {
        const std::int32_t v = s[static_cast<std::size_t>(rows[static_cast<std::size_t>(i)])];
        // RF samples are centred on 511, so the amplitude is twice the distance from it: 561 gives
        // 100.
        const std::int32_t a = rf ? 2 * std::abs(v - 511) : v;
        shown[static_cast<std::size_t>(kImageRows - 1 - i)] = MapAmplitudeIndex(a);
        if (i < dacRows) dacShown[static_cast<std::size_t>(kImageRows - 1 - i)] = MapDacIndex(a, curve[static_cast<std::size_t>(i)]);
    }
    // Only the bottom n canvas rows are rewritten.
    image.SetColumn(column, kImageRows - n, std::span(shown).subspan(static_cast<std::size_t>(kImageRows - n)));
    if (dacRows > 0) dac->SetColumn(column, kImageRows - dacRows, std::span(dacShown).subspan(static_cast<std::size_t>(kImageRows - dacRows)));
}

// A change is counted only for a different mode, but the palette is rebuilt on every call.
void FMapEngine::SetColorMode(std::int32_t mode) {
    if (mode != colorMode_) ++changes_;
    colorMode_ = mode;
    BuildFMapTable(palette_, mode);
}

const platform::gfx::IndexedCanvas& FMapEngine::ShownImage() const {
    return dacNormalize_ && dac_ ? *dac_ : image_;
}

platform::gfx::IndexedImage FMapEngine::ViewImage() const {
    if (!initialized_) return ViewOf(platform::gfx::IndexedCanvas(), 0, palette_);
    return ViewOf(ShownImage(), view_.ViewStart(), palette_);
}

bool FMapEngine::Save(const std::filesystem::path& path, Mode08 mode08) const {
    if (!initialized_) return false;
    MapScanHeader h;
    h.common = common_;
    // The unit comes from the setup and overrides the one in the common fields.
    h.common.measUnit = static_cast<std::uint32_t>(setup_.measUnit);
    h.regionLength = setup_.regionLength;
    h.regionWidth = setup_.regionWidth;
    h.rfMode = setup_.rfMode;
    h.rangePoints = setup_.rangePoints;
    h.colorMode = static_cast<std::uint32_t>(colorMode_);
    h.curveMode = curveMode_;
    h.curve = curve_;
    return SaveScanFile(path, h, slots_, mode08);
}

}  // namespace controls::scanimage
