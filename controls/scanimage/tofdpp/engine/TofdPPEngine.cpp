#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "controls/scanimage/kit/engine/RowTables.h"
#include "controls/scanimage/livetofd/engine/TofdEngine.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

using platform::RoundHalfAway;

bool& PopupDetailMode() {
    static bool on = false;
    return on;
}

namespace {

// A group of samples all at the zero line: mid-grey whatever the thresholds.
constexpr std::uint8_t kFlatGroupIndex = 128;

// A column of `n` seen from the scan's other end.
std::int32_t Mirrored(std::int32_t column, std::int32_t n) { return column < 0 ? column : n - 1 - column; }

void Mirror(TofdWindow& w, std::int32_t n) {
    const std::int32_t left = Mirrored(w.right, n), right = Mirrored(w.left, n);
    w.left = left;
    w.right = right;
}

void Mirror(TofdMeasRecord& m, std::int32_t n) {
    if (m.column >= 0) m.column = static_cast<std::int16_t>(Mirrored(m.column, n));
    m.col1 = Mirrored(m.col1, n);
    m.col2 = Mirrored(m.col2, n);
}

LabelSize DefaultLabelSize(int number) {
    return {static_cast<int>(std::to_string(number).size()) * 6 + 4, 17};
}

}  // namespace

TofdPPEngine::TofdPPEngine(TofdPPEvents& events) : events_(events), labelMeasure_(DefaultLabelSize) {
    RebuildPalette();
}

TofdPPEngine::~TofdPPEngine() = default;

void TofdPPEngine::Reset() {
    DropImage();
    leftEnabled_ = rightEnabled_ = false;
    lateralSample_ = -1;
    lateralRow_ = -1;
    depthValid_ = false;
    SetMeasurements({});
    ClearSnapshots();
}

bool TofdPPEngine::HasMeasurement(std::uint64_t id) const {
    return std::find(measIds_.begin(), measIds_.end(), id) != measIds_.end();
}

bool TofdPPEngine::HasSnapshot(std::uint64_t id) const {
    return std::find(snapIds_.begin(), snapIds_.end(), id) != snapIds_.end();
}

void TofdPPEngine::SetMeasurements(std::vector<TofdMeasRecord> list) {
    meas_ = std::move(list);
    measIds_.clear();
    for (std::size_t i = 0; i < meas_.size(); ++i) measIds_.push_back(NewId());
}

void TofdPPEngine::ClearSnapshots() {
    snaps_.clear();
    snapIds_.clear();
}

void TofdPPEngine::DropImage() {
    ++scans_;
    loaded_ = false;
    working_.clear();
    untouched_.clear();
    third_.clear();
    shifts_.clear();
    image_.Destroy();
}

void TofdPPEngine::SetStoredValues(float gain, std::int32_t commentsCharset) {
    gain_ = gain;
    header_.common.commentsCharset = commentsCharset;
}

// --- loading and geometry -------------------------------------------------

bool TofdPPEngine::Release() {
    ++scans_;
    loaded_ = false;
    working_.clear();
    untouched_.clear();
    third_.clear();
    ClearSnapshots();
    // The zero line and what follows from it belong to the scan released: a file
    // without one must not keep the previous file's row.
    lateralSample_ = -1;
    lateralRow_ = -1;
    depthValid_ = false;
    shifts_.clear();
    image_.Destroy();
    return Raise([this] { return events_.SnapCountChange(); });
}

std::int16_t TofdPPEngine::Load(const std::filesystem::path& path, Mode08 mode08) {
    switch (Open(path, mode08)) {
        case Step::Done:
            return PlaceZeroLine();
        case Step::Refused:
            return -1;
        case Step::Stopped:
            break;
    }
    // A handler's load in its place answers for the scan it left.
    return Loaded();
}

TofdPPEngine::Step TofdPPEngine::Open(const std::filesystem::path& path, Mode08 mode08) {
    // A handler of the release's event that brought a scan keeps what it did.
    if (!Release()) return Step::Stopped;
    LoadResult<TofdScanHeader> file = LoadTofdScanFile(path, mode08);
    if (!file.header) return Step::Refused;
    // Once the header is read the processing and measurements of the previous scan are
    // gone, and the host hears so, even when the columns then fail.
    header_ = *file.header;
    rectified_ = false;
    linearized_ = false;
    if (!meas_.empty()) {
        SetMeasurements({});
        if (!Raise([this] { return events_.MeasCountChanged(); })) return Step::Stopped;
    }
    // The file's mode stands as written: every mode but 0 shows the colour table.
    colorMode_ = static_cast<std::uint16_t>(header_.colorMode);
    RebuildPalette();
    if (file.error != LoadError::None) return Step::Refused;
    LoadedScan<TofdScanHeader>& scan = *file.scan;

    base_ = header_.base;
    velocity_ = header_.usVelocity;
    probeDelay_ = header_.probeDelay;
    // A file with no usable velocity still shows its image; it has no time scale.
    timeSpan_ = velocity_ > 0 ? 2000.0 / velocity_ * header_.range : 0.0;
    startTime_ = static_cast<double>(header_.displayDelay) - header_.probeDelay;

    layout_ = scan.layout;
    first_ = 0;
    // A scan that fits the view keeps both arrows hidden; a metric one disables the
    // right arrow, an inch one leaves it. A longer one shows both, the right enabled,
    // also when its columns still fit the view (17 to 31 inches).
    const bool inches = UnitOf(header_.common.measUnit) == MeasUnit::Inches;
    const bool fits = inches ? header_.scanDistance <= 16 : header_.scanDistance <= 400;
    buttonsShown_ = !fits;
    leftEnabled_ = false;
    if (!fits) rightEnabled_ = true;
    else if (!inches) rightEnabled_ = false;
    working_ = std::move(scan.slots);
    untouched_ = working_;
    const auto count = static_cast<std::int16_t>(header_.rangePoints);
    third_.assign(working_.size(), AScanSlot(SlotMode::Replace, count));
    shifts_.assign(working_.size(), 0);
    gain_ = 0.0f;
    latRemoved_ = straightened_ = false;
    picked_ = lateral_ = {};

    const std::int32_t rp = header_.rangePoints;
    maxZoom_ = rp <= 400 ? 0 : rp > 800 ? 2 : 1;
    loaded_ = true;
    topRow_ = 0;
    viewTopTime_ = startTime_;
    zoom_ = 0;
    // The zero line is not known yet: the load announces it once it is.
    // Not linearised and not announced: raises nothing, and goes on.
    if (!ApplyZoom(0, false)) return Step::Stopped;
    return Step::Done;
}

std::int16_t TofdPPEngine::PlaceZeroLine() {
    if (!loaded_) return -1;
    if (!(velocity_ > 0)) return 1;
    const ZeroLineFound found = FindLateralSample();
    // A handler's load in its place answers for the scan it left.
    if (!found.kept) return Loaded();
    return found.geometry ? *found.geometry : std::int16_t{1};
}

double TofdPPEngine::DepthAtRow(std::int32_t row) const {
    const double tau = rows_ > 1 ? row * timeSpan_ / (rows_ - 1) : 0.0;
    const double h = (tau + header_.displayDelay - probeDelay_) * velocity_ * 0.0005;
    const double v = h * h - static_cast<double>(base_) * base_ * 0.25;
    return v < 0 ? -1.0 : std::sqrt(v);
}

TofdPPEngine::ZeroLineFound TofdPPEngine::FindLateralSample() {
    if (!(velocity_ > 0)) return {};
    const double dd = header_.displayDelay;
    const double arrival = probeDelay_ + 1000.0 * base_ / velocity_;
    if (arrival > dd + timeSpan_) return {};
    const std::int32_t rp = header_.rangePoints;
    if (arrival < dd || rp < 2) {
        lateralSample_ = 0;
        lateralRow_ = 0;
    } else {
        const double perSample = timeSpan_ / (rp - 1);
        std::int32_t m = RoundHalfAway((arrival - dd) * (rp - 1) / timeSpan_);
        while (m < rp - 1 && velocity_ * (dd - probeDelay_ + m * perSample) * 0.001 < base_) ++m;
        lateralSample_ = m;
        lateralRow_ = RowOfSample(m);
    }
    // The depth scale follows the geometry the handler left, checked or not.
    const auto scale = [this, rp] {
        if (!loaded_ || lateralSample_ >= 0.875 * rp || CheckGeometry() != 0) depthValid_ = false;
    };
    if (!Raise([this] { return events_.CanMeasureLength(CanMeasure()); }, scale)) return {std::nullopt, false};
    if (lateralSample_ >= 0.875 * rp) return {};
    return {CheckGeometry(), true};
}

std::int16_t TofdPPEngine::CheckGeometry() {
    if (!loaded_) return -1;
    depthValid_ = false;
    if (!(velocity_ > 0)) return 1;
    const std::int32_t rp = header_.rangePoints;
    const double dd = header_.displayDelay;
    const double f = (rp > 1 ? lateralSample_ * timeSpan_ / (rp - 1) : 0.0) + dd - probeDelay_;
    if (f > dd + timeSpan_) return 1;
    const double half = velocity_ * 0.0005;
    const double b2 = static_cast<double>(base_) * base_ * 0.25;
    depthTop_ = std::sqrt(std::max(0.0, (f * half) * (f * half) - b2));
    const double e = (dd + timeSpan_ - probeDelay_) * half;
    depthBottom_ = std::sqrt(std::max(0.0, e * e - b2));
    depthValid_ = true;
    return 0;
}

TofdPPEngine::Step TofdPPEngine::SetParams(float base, float velocity, float probeDelay, bool zeroLinePick) {
    return ApplyParams(std::pair(base, velocity), probeDelay, zeroLinePick);
}

TofdPPEngine::Step TofdPPEngine::ApplyParams(std::optional<std::pair<float, float>> given, float probeDelay,
                                             bool zeroLinePick) {
    // A velocity of 0 or below gives no time scale at all: refused before anything changes.
    if ((given && !(given->second > 0)) || !(velocity_ > 0 || given) || !loaded_) return Step::Refused;
    if (!ClearMeasurements()) return Step::Stopped;
    // The pick's separation and velocity are the ones in force once the count is heard.
    base_ = given ? given->first : base_;
    velocity_ = given ? given->second : velocity_;
    if (zeroLinePick) {
        const std::int32_t rp = header_.rangePoints;
        probeDelay_ = static_cast<float>((rp > 1 ? lateralSample_ * timeSpan_ / (rp - 1) : 0.0) +
                                         header_.displayDelay - 1000.0 * base_ / velocity_);
    } else {
        probeDelay_ = probeDelay;
        const ZeroLineFound found = FindLateralSample();
        if (!found.kept) return Step::Stopped;
        if (!found.geometry) return linearized_ && !UnLinearize() ? Step::Stopped : Step::Refused;
    }
    if (CheckGeometry() != 0) return linearized_ && !UnLinearize() ? Step::Stopped : Step::Refused;
    if (linearized_) return Linearize();
    return Step::Done;
}

std::optional<std::int16_t> TofdPPEngine::PickZeroLine(std::int32_t row) {
    const std::int32_t keptSample = lateralSample_, keptRow = lateralRow_;
    lateralSample_ = SampleOfRow(row);
    lateralRow_ = RowOfSample(lateralSample_);
    const std::int32_t rp = header_.rangePoints;
    const double p = (rp > 1 ? lateralSample_ * timeSpan_ / (rp - 1) : 0.0) + header_.displayDelay -
                     (velocity_ > 0 ? 1000.0 * base_ / velocity_ : 0.0);
    if (p < 0) {
        lateralSample_ = keptSample;
        lateralRow_ = keptRow;
        return 2;
    }
    switch (ApplyParams(std::nullopt, static_cast<float>(p), true)) {
        case Step::Done:
            return 0;
        case Step::Refused:
            return 1;
        case Step::Stopped:
            break;
    }
    return std::nullopt;
}

bool TofdPPEngine::CanMeasure() const { return !(zoom_ != 0 && lateralRow_ - topRow_ >= 380); }

float TofdPPEngine::PositionOf(std::int32_t column) const {
    const std::int32_t n = Columns();
    return n > 1 ? static_cast<float>(static_cast<double>(header_.scanDistance) * column / (n - 1)) : 0.0f;
}

std::int32_t TofdPPEngine::SampleOfRow(std::int32_t row) const {
    return rows_ > 1 ? RoundHalfAway(static_cast<double>(header_.rangePoints - 1) * row / (rows_ - 1)) : 0;
}

std::int32_t TofdPPEngine::RowOfSample(std::int32_t sample) const {
    const std::int32_t rp = header_.rangePoints;
    return rp > 1 ? RoundHalfAway(static_cast<double>(rows_ - 1) * sample / (rp - 1)) : 0;
}

// --- view ----------------------------------------------------------------

double TofdPPEngine::ViewStartUnits() const { return PositionOf(first_); }

bool TofdPPEngine::ScrollColumns(std::int32_t d) {
    if (!loaded_) return false;
    const std::int32_t target = std::clamp(first_ + d, 0, std::max(0, Columns() - kViewColumns));
    if (target == first_) return false;
    first_ = target;
    ArrowsFollowView();
    LayoutLabels();
    return true;
}

void TofdPPEngine::ArrowsFollowView() {
    leftEnabled_ = first_ > 0;
    rightEnabled_ = first_ + kViewColumns != Columns();
}

std::int16_t TofdPPEngine::GetZoomPercent(std::int16_t zoom) const {
    if (!loaded_ || zoom < 0 || zoom > maxZoom_) return 0;
    const std::int32_t rp = header_.rangePoints;
    if (zoom == 0) return 100;
    const std::int32_t full = zoom == 1 ? 800 : 1600;
    return static_cast<std::int16_t>(rp >= full ? full / 4 : RoundHalfAway(rp * 0.25));
}

void TofdPPEngine::SetRowsForZoom() {
    const std::int32_t rp = header_.rangePoints;
    rows_ = zoom_ == 0 ? kImageRows : zoom_ == 1 ? std::min(rp, 800) : std::min(rp, 1600);
    rows_ = std::max(rows_, kImageRows);
    viewTimeSpan_ = timeSpan_ * kImageRows / rows_;
}

bool TofdPPEngine::SetZoom(std::int32_t zoom) {
    return ApplyZoom(zoom, true);
}

bool TofdPPEngine::ApplyZoom(std::int32_t zoom, bool announce) {
    if (!loaded_) return true;
    // The depth image has its own 400 rows: a zoom shows the time image again.
    if (linearized_) {
        // Cleared first, as UnLinearize clears them.
        if (!ClearMeasurements()) return false;
        linearized_ = false;
    }
    zoom_ = static_cast<std::int16_t>(std::clamp<std::int32_t>(zoom, 0, maxZoom_));
    SetRowsForZoom();
    if (viewTopTime_ + viewTimeSpan_ > EndTime()) viewTopTime_ = EndTime() - viewTimeSpan_;
    topRow_ = timeSpan_ > 0 ? RoundHalfAway((viewTopTime_ - startTime_) * (rows_ - 1) / timeSpan_) : 0;
    topRow_ = std::clamp(topRow_, 0, rows_ - kImageRows);
    if (lateralSample_ >= 0) lateralRow_ = RowOfSample(lateralSample_);
    // What follows from the rows is there before the event, where a handler reads it.
    if (zoom_ == 0) PopupDetailMode() = false;
    ApplyBandRule();
    BuildRowTable();
    Render();
    LayoutLabels();
    return !announce || Raise([this] { return events_.CanMeasureLength(CanMeasure()); });
}

void TofdPPEngine::ApplyBandRule() {
    const std::int32_t rp = header_.rangePoints;
    const double t = timeSpan_ > 0 ? timeSpan_ : 1.0;
    if (zoom_ == 0) {
        band_ = {0, 0, 0, static_cast<std::int16_t>(rp)};
    } else if (PopupDetailMode()) {
        band_ = {200, 0, static_cast<std::int16_t>(RoundHalfAway((viewTopTime_ - startTime_) * (rp - 1) / t)),
                 static_cast<std::int16_t>(RoundHalfAway(rp * viewTimeSpan_ / t))};
    } else {
        band_ = {static_cast<std::int16_t>(RoundHalfAway(viewTimeSpan_ * 200 / t)),
                 static_cast<std::int16_t>(RoundHalfAway((viewTopTime_ - startTime_) * 199 / t)), 0,
                 static_cast<std::int16_t>(rp)};
    }
}

void TofdPPEngine::ResetPopupBand() {
    PopupDetailMode() = false;
    ApplyBandRule();
}

void TofdPPEngine::SetDetailMode(bool on) {
    PopupDetailMode() = on && zoom_ != 0;
    ApplyBandRule();
}

void TofdPPEngine::ToggleDetailMode() {
    if (!loaded_ || zoom_ == 0) return;
    PopupDetailMode() = !PopupDetailMode();
    ApplyBandRule();
}

bool TofdPPEngine::ScrollRows(std::int32_t d) {
    if (!loaded_ || linearized_) return false;
    const std::int32_t top = std::clamp(topRow_ + d, 0, rows_ - kImageRows);
    if (top == topRow_) return false;
    topRow_ = top;
    viewTopTime_ = startTime_ + topRow_ * timeSpan_ / (rows_ - 1);
    ApplyBandRule();
    events_.PopupBandMoved();
    LayoutLabels();
    return Raise([this] { return events_.CanMeasureLength(CanMeasure()); });
}

void TofdPPEngine::ShowState() {
    if (loaded_) {
        ApplyBandRule();
        BuildRowTable();
        Render();
        LayoutLabels();
    }
    events_.ShowProcessed();
}

void TofdPPEngine::BuildRowTable() {
    rowTable_.clear();
    groups_.clear();
    const std::int32_t rp = header_.rangePoints;
    if (rows_ >= rp) {
        rowTable_ = SampleRowTable(rp, rows_);
    } else {
        groups_ = TofdPPGroupSizes(rp, rows_);
    }
}

// --- rendering -------------------------------------------------------------

void TofdPPEngine::Render() {
    if (!loaded_) return;
    if (linearized_) {
        RenderDepth(working_);
    } else {
        RenderTime(working_);
    }
}

bool TofdPPEngine::PrepareImage(std::int32_t rows) {
    const std::int32_t n = std::max(Columns(), 1);
    if (!image_.IsCreated() || image_.Width() != n || image_.Height() != rows) {
        image_.Destroy();
        if (!image_.Create(n, rows, &palette_)) return false;
    }
    image_.FillRect({0, 0, n, rows}, 255);
    return true;
}

void TofdPPEngine::RenderTime(const std::vector<AScanSlot>& slots) {
    if (PrepareImage(rows_)) RenderTimeImage(slots, image_, rowTable_, groups_, thresholds_);
}

void TofdPPEngine::RenderDepth(const std::vector<AScanSlot>& slots) {
    if (!PrepareImage(kImageRows)) return;
    RenderDepthImage(slots, image_,
                     {header_.rangePoints, lateralSample_, timeSpan_, header_.displayDelay, probeDelay_, velocity_, base_,
                      depthTop_, depthBottom_},
                     thresholds_);
}

void RenderTimeImage(const std::vector<AScanSlot>& slots, platform::gfx::IndexedCanvas& image,
                     std::span<const std::int16_t> rowTable, std::span<const std::int32_t> groups,
                     const GreyThresholds& thresholds) {
    std::vector<std::uint8_t> column;
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(slots.size()) && c < image.Width(); ++c) {
        const AScanSlot& slot = slots[static_cast<std::size_t>(c)];
        if (!slot.Present()) continue;
        TofdColumnIndexes(slot.Samples(), rowTable, groups, thresholds, kFlatGroupIndex, PendingTail::Above, column);
        image.SetColumn(c, 0, column);
    }
}

void RenderDepthImage(const std::vector<AScanSlot>& slots, platform::gfx::IndexedCanvas& image, const DepthGeometry& g,
                      const GreyThresholds& thresholds) {
    const std::vector<std::int32_t> depthRows = DepthRows(g);
    if (depthRows.empty()) return;
    std::vector<std::uint8_t> column(kImageRows, 255);
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(slots.size()) && c < image.Width(); ++c) {
        const AScanSlot& slot = slots[static_cast<std::size_t>(c)];
        if (!slot.Present()) continue;
        std::fill(column.begin(), column.end(), std::uint8_t{255});
        DepthColumn(slot.Samples(), depthRows, thresholds, column);
        image.SetColumn(c, 0, column);
    }
}

platform::gfx::IndexedImage TofdPPEngine::ViewImage() const {
    platform::gfx::IndexedImage view = ViewOf(image_, first_, palette_);
    if (topRow_ == 0 || linearized_) return view;
    for (int y = 0; y < kImageRows; ++y)
        for (int x = 0; x < kViewColumns; ++x) {
            const int v = image_.PixelAt(first_ + x, topRow_ + y);
            view.bits[static_cast<std::size_t>(y) * view.stride + x] = static_cast<std::uint8_t>(v < 0 ? 255 : v);
        }
    return view;
}

void TofdPPEngine::RebuildPalette() {
    BuildTofdTable(palette_, colorMode_, logic_ == 0 ? TofdLogic::DarkHigh : TofdLogic::LightHigh,
                   rectified_ ? Rectified::Yes : Rectified::No);
    if (image_.IsCreated())
        for (int i = 0; i < 256; ++i) image_.SetPaletteEntry(i, palette_[static_cast<std::size_t>(i)]);
}

// --- processing -------------------------------------------------------------

SampleWindow TofdPPEngine::SamplesOf(const TofdWindow& w) const {
    return WindowSamples(w.top, w.bottom, rows_, header_.rangePoints, rowTable_);
}

void TofdPPEngine::Rebuild() {
    RebuildColumns(untouched_, working_, gain_, straightened_ ? std::span<const std::int16_t>(shifts_)
                                                              : std::span<const std::int16_t>());
    if (latRemoved_)
        LateralSubtract(working_, lateral_.window.left, lateral_.window.right, lateral_.reference, SamplesOf(lateral_.window));
}

bool TofdPPEngine::SetGain(float db) {
    if (!loaded_ || linearized_ || db < -6 || db > 6) return false;
    gain_ = db;
    Rebuild();
    Render();
    events_.GainApplied();
    return true;
}

TofdPPEngine::Step TofdPPEngine::Align(const TofdWindow& rows, std::int32_t reference) {
    if (!UnLinearize()) return Step::Stopped;
    TofdWindow window = rows;
    if (!AlignColumns(working_, window, reference, SamplesOf(rows), shifts_)) {
        straightened_ = false;
        return Step::Refused;
    }
    straightened_ = true;
    picked_ = {window, reference};
    return Step::Done;
}

TofdPPEngine::Step TofdPPEngine::StraightenPick(const TofdWindow& rows, std::int32_t reference) {
    if (const Step aligned = Align(rows, reference); aligned != Step::Done) return aligned;
    Render();
    events_.ShowProcessed();
    return Raise([this] { return events_.StraightChange(); }) ? Step::Done : Step::Stopped;
}

TofdPPEngine::LateralPicked TofdPPEngine::LateralPick(const TofdWindow& rows, std::int32_t reference) {
    switch (Align(rows, reference)) {
        case Step::Done:
            break;
        case Step::Refused:
            return LateralPicked::NothingAligned;
        case Step::Stopped:
            return LateralPicked::Stopped;
    }
    Render();
    events_.ShowProcessed();
    if (!Raise([this] { return events_.StraightChange(); })) return LateralPicked::Stopped;
    // The window keeps its rows; its columns are the ones aligned. The columns are made
    // again from the state the handler left: its gain, alignment or restored snapshot.
    lateral_ = picked_;
    latRemoved_ = true;
    Rebuild();
    Render();
    return LateralPicked::Removed;
}

bool TofdPPEngine::RestoreLateralWave() {
    if (!latRemoved_) return true;
    if (linearized_ && !UnLinearize()) return false;
    latRemoved_ = false;
    if (gain_ == 0) {
        // The image is rendered before LatWave and shown after it.
        Rebuild();
        Render();
        events_.ShowPopupColumn();
        if (!Raise([this] { return events_.LatWave(); })) return false;
        events_.ShowImage();
        return true;
    }
    // The columns follow the flag before its event (the image after it), where a handler
    // reads them.
    Rebuild();
    if (!Raise([this] { return events_.LatWave(); })) return false;
    // The gain in force is set again as the gain-change step sets it (the control is
    // marked modified). Where the setter refuses (linearised), the columns stand rebuilt.
    (void)SetGain(gain_);
    events_.ShowProcessed();
    return true;
}

bool TofdPPEngine::UndoStraightening() {
    if (!straightened_) return true;
    if (linearized_ && !UnLinearize()) return false;
    // One image, of the columns as recorded, rendered and shown before StraightChange.
    // The subtraction goes from the columns with its flag, before its event, where a
    // handler reads them.
    if (latRemoved_) {
        latRemoved_ = false;
        Rebuild();
        if (!Raise([this] { return events_.LatWave(); })) return false;
    }
    straightened_ = false;
    std::fill(shifts_.begin(), shifts_.end(), std::int16_t{0});
    Rebuild();
    Render();
    events_.ShowProcessed();
    return Raise([this] { return events_.StraightChange(); });
}

TofdPPEngine::Step TofdPPEngine::Linearize() {
    // Without a valid depth range the rows would fall outside the image.
    if (!loaded_ || !depthValid_ || !(depthBottom_ > depthTop_)) return Step::Refused;
    if (!ClearMeasurements()) return Step::Stopped;
    if (!Raise([this] { return events_.CloseAScanRecovery(); })) return Step::Stopped;
    // The depth range a handler left.
    if (!depthValid_ || !(depthBottom_ > depthTop_)) return Step::Refused;
    linearized_ = true;
    topRow_ = 0;
    Render();
    return Step::Done;
}

bool TofdPPEngine::UnLinearize() {
    if (!linearized_) return true;
    if (!ClearMeasurements()) return false;
    linearized_ = false;
    return SetZoom(zoom_);
}

// --- measurements -----------------------------------------------------------

bool TofdPPEngine::ClearMeasurements() {
    if (meas_.empty()) return true;
    SetMeasurements({});
    return Raise([this] { return events_.MeasCountChanged(); });
}

bool TofdPPEngine::RecordHeight(std::int32_t column, std::int32_t r1, std::int32_t r2) {
    if (r1 == r2 || MeasCount() >= kMaxMeasurements) return false;
    const std::int32_t upper = std::min(r1, r2), lower = std::max(r1, r2);
    TofdMeasRecord m;
    m.column = static_cast<std::int16_t>(column);
    m.col1 = m.col2 = column;
    m.sample1 = linearized_ ? upper : SampleOfRow(upper);
    m.sample2 = linearized_ ? lower : SampleOfRow(lower);
    meas_.push_back(m);
    measIds_.push_back(NewId());
    LayoutLabels();
    return true;
}

bool TofdPPEngine::RecordLength(std::int32_t col1, std::int32_t sample1, std::int32_t col2, std::int32_t sample2) {
    if (col1 == col2 || MeasCount() >= kMaxMeasurements) return false;
    TofdMeasRecord m;
    m.column = -1;
    m.col1 = col1;
    m.sample1 = sample1;
    m.col2 = col2;
    m.sample2 = sample2;
    meas_.push_back(m);
    measIds_.push_back(NewId());
    LayoutLabels();
    return true;
}

bool TofdPPEngine::ClearLast() {
    if (meas_.empty()) return false;
    meas_.pop_back();
    measIds_.pop_back();
    return Raise([this] { return events_.MeasCountChanged(); });
}

TofdPPEngine::Step TofdPPEngine::ClearAll() {
    if (meas_.empty()) return Step::Refused;
    return ClearMeasurements() ? Step::Done : Step::Stopped;
}

bool TofdPPEngine::DeleteMeasurement(std::size_t index) {
    if (index >= meas_.size()) return true;
    meas_.erase(meas_.begin() + static_cast<std::ptrdiff_t>(index));
    measIds_.erase(measIds_.begin() + static_cast<std::ptrdiff_t>(index));
    return Raise([this] { return events_.MeasCountChanged(); });
}

SegmentPoint TofdPPEngine::ViewPoint(std::int32_t column, std::int32_t sample) const {
    const std::int32_t row = linearized_ ? sample : RowOfSample(sample);
    return {column - first_, row - (linearized_ ? 0 : topRow_)};
}

void TofdPPEngine::LayoutLabels() {
    std::vector<LabelPoint> points;
    std::vector<LabelSize> sizes;
    for (std::size_t i = 0; i < meas_.size(); ++i) {
        const TofdMeasRecord& m = meas_[i];
        points.push_back({ViewPoint(m.col1, m.sample1), ViewPoint(m.col2, m.sample2), m.column >= 0});
        sizes.push_back(labelMeasure_(static_cast<int>(i) + 1));
    }
    const std::vector<platform::gfx::Rect> rects = controls::scanimage::LayoutLabels(points, sizes);
    for (std::size_t i = 0; i < meas_.size(); ++i) {
        platform::gfx::Rect r = rects[i];
        if (!r.IsEmpty()) r = {r.left + 15, r.top + 21, r.right + 15, r.bottom + 21};
        meas_[i].labelRect = r.IsEmpty() ? platform::gfx::Rect{} : r;
    }
}

// --- snapshots --------------------------------------------------------------

bool TofdPPEngine::AddSnapshot(std::int32_t ascanColumn) {
    if (SnapCount() >= kMaxSnapshots) return true;
    snaps_.push_back(Record(ascanColumn));
    snapIds_.push_back(NewId());
    return Raise([this] { return events_.SnapCountChange(); });
}

SnapshotRecord TofdPPEngine::Record(std::int32_t ascanColumn) const {
    SnapshotRecord s;
    s.measurements = meas_;
    s.firstColumn = first_;
    s.gain = gain_;
    s.ascanColumn = ascanColumn;
    s.linearized = linearized_;
    s.latRemoved = latRemoved_;
    s.straightened = straightened_;
    if (latRemoved_) s.lateral = lateral_;
    if (straightened_) s.picked = picked_;
    s.velocity = velocity_;
    s.probeDelay = probeDelay_;
    s.base = base_;
    s.zeroSample = lateralSample_;
    s.zoom = zoom_;
    s.viewTopTime = viewTopTime_;
    s.detailMode = PopupDetailMode();
    return s;
}

bool TofdPPEngine::DeleteSnapshot(std::int32_t index) {
    if (index < 1 || index > SnapCount()) return true;
    snaps_.erase(snaps_.begin() + (index - 1));
    snapIds_.erase(snapIds_.begin() + (index - 1));
    return Raise([this] { return events_.SnapCountChange(); });
}

bool TofdPPEngine::RestoreSnapshot(std::int32_t index, bool zeroLinePick,
                                   const std::function<bool(std::int32_t)>& popup) {
    if (!loaded_ || index < 1 || index > SnapCount()) return true;
    const SnapshotRecord s = snaps_[static_cast<std::size_t>(index - 1)];
    // The restore works on its record: it stops once a handler deleted it.
    const std::uint64_t id = snapIds_[static_cast<std::size_t>(index - 1)];
    work_ = [this, id] { return HasSnapshot(id); };
    // The record's geometry first, as a host reads it in the events of SetParams. The
    // zero sample stands for the zero-line pick's probe delay.
    base_ = s.base;
    velocity_ = s.velocity;
    probeDelay_ = s.probeDelay;
    lateralSample_ = s.zeroSample;
    if (SetParams(s.base, s.velocity, s.probeDelay, zeroLinePick) == Step::Stopped) return false;
    const bool paramsOk = depthValid_;

    first_ = std::clamp(s.firstColumn, 0, std::max(0, Columns() - kViewColumns));
    ArrowsFollowView();

    zoom_ = static_cast<std::int16_t>(std::clamp<std::int32_t>(s.zoom, 0, maxZoom_));
    PopupDetailMode() = s.detailMode && zoom_ != 0;
    SetRowsForZoom();
    viewTopTime_ = s.viewTopTime;
    topRow_ = timeSpan_ > 0 ? RoundHalfAway((viewTopTime_ - startTime_) * (rows_ - 1) / timeSpan_) : 0;
    topRow_ = std::clamp(topRow_, 0, rows_ - kImageRows);
    if (lateralSample_ >= 0) lateralRow_ = RowOfSample(lateralSample_);
    if (!Raise([this] { return events_.CanMeasureLength(CanMeasure()); })) return false;
    ApplyBandRule();
    BuildRowTable();

    // The flags keep their values until the step that sets them: a host reads them
    // inside the events fired on the way. The gain and the columns go with them, so
    // that the columns are always the ones the properties describe.
    // The columns are aligned and subtracted at the rows in force; the image is rendered
    // into the buffer the final state needs, after the aligned one.
    gain_ = s.gain;
    std::fill(shifts_.begin(), shifts_.end(), std::int16_t{0});
    straightened_ = latRemoved_ = false;
    Rebuild();
    if (s.straightened) {
        TofdWindow window = s.picked.window;
        if (AlignColumns(working_, window, s.picked.reference, SamplesOf(s.picked.window), shifts_)) {
            straightened_ = true;
            picked_ = {window, s.picked.reference};
            // The aligned time image is the one StraightChange announces.
            RenderTime(working_);
            events_.ShowProcessed();
            if (!Raise([this] { return events_.StraightChange(); })) return false;
            if (s.latRemoved) {
                lateral_ = s.lateral;
                latRemoved_ = true;
                // From the state the handler left: its gain, its undo.
                Rebuild();
            }
        }
    }
    // A depth image needs a depth scale: without one the snapshot shows its time image.
    const auto depthShown = [this, &s] { return s.linearized && depthValid_ && depthBottom_ > depthTop_; };
    if (depthShown()) {
        topRow_ = 0;
        RenderDepth(working_);
        linearized_ = true;
    } else {
        RenderTime(working_);
    }
    SetMeasurements(s.measurements);
    if (!Raise([&] { return popup(s.ascanColumn); })) return false;
    linearized_ = depthShown();
    if (linearized_) topRow_ = 0;
    // The image of the state a handler of the A-scan window's events left.
    Render();
    LayoutLabels();
    if (!Raise([this] { return events_.MeasCountChanged(); })) return false;
    if (!Raise([&] { return events_.SnapshotRestored(linearized_, straightened_, latRemoved_, paramsOk); })) return false;
    if (!Raise([this] { return events_.GainChangeEvent(); })) return false;
    work_ = nullptr;
    return true;
}

// --- display settings and scan direction --------------------------------------

void TofdPPEngine::SetTOFDRange(std::int16_t range) {
    range_ = range;
    if (auto t = TofdThresholds(range)) thresholds_ = *t;
}

bool TofdPPEngine::ApplyRange() {
    if (!loaded_) return true;
    if (linearized_) return Linearize() != Step::Stopped;
    Render();
    return true;
}

void TofdPPEngine::SetTOFDLogic(std::int16_t logic) {
    logic_ = logic;
    RebuildPalette();
}

bool TofdPPEngine::SetColorMode(std::int32_t mode) {
    if (mode != 0 && mode != 1) return false;
    colorMode_ = static_cast<std::uint16_t>(mode);
    RebuildPalette();
    return true;
}

void TofdPPEngine::SetRectified(bool on) {
    rectified_ = on;
    RebuildPalette();
}

bool TofdPPEngine::Flip() {
    if (!loaded_) return false;
    if (!UnLinearize() || !UndoStraightening() || ClearAll() == Step::Stopped) return false;
    if (!Raise([this] { return events_.CloseAScanRecovery(); })) return false;
    (void)SetGain(0.0f);
    events_.ShowProcessed();
    if (!Raise([this] { return events_.GainChangeEvent(); })) return false;
    ClearSnapshots();
    if (!Raise([this] { return events_.SnapCountChange(); })) return false;
    MirrorColumns();
    if (first_ > 0) (void)ScrollColumns(-first_);
    // Raises CanMeasureLength, the flip's last step.
    return SetZoom(0);
}

void TofdPPEngine::MirrorColumns() {
    // Undisturbed, the columns are the loaded ones; a handler of the flip's events may
    // have brought processing or measurements back, which turn with the scan.
    const std::int32_t n = Columns();
    std::reverse(untouched_.begin(), untouched_.end());
    std::reverse(shifts_.begin(), shifts_.end());
    for (PickedWindow* w : {&picked_, &lateral_}) {
        Mirror(w->window, n);
        w->reference = Mirrored(w->reference, n);
    }
    for (TofdMeasRecord& m : meas_) Mirror(m, n);
    for (SnapshotRecord& r : snaps_) {
        for (TofdMeasRecord& m : r.measurements) Mirror(m, n);
        for (PickedWindow* w : {&r.picked, &r.lateral}) {
            Mirror(w->window, n);
            w->reference = Mirrored(w->reference, n);
        }
        r.ascanColumn = Mirrored(r.ascanColumn, n);
    }
    Rebuild();
    LayoutLabels();
}

}  // namespace controls::scanimage
