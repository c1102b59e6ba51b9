/*
 * Holds one reopened map scan and the operator's work on it. Load runs Read, TakeColours,
 * TakeButtons and TakeColumns in that order. Read keeps the parsed file in read_ until TakeColumns
 * moves its columns into working_, untouched_ and scratch_ and drops it; Start then renders the
 * image and marks the scan loaded. Measures and snapshots live in fixed arrays with parallel id
 * arrays fed from the one counter nextId_, so a search by id tells whether a record still stands.
 * scans_ goes up on each read and release, so a caller can tell that another load happened in
 * between.
 */
#include "controls/scanimage/mappp/engine/FMapPPEngine.h"

#include <algorithm>

#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/mappp/engine/MapPostScan.h"

namespace controls::scanimage {

FMapPPEngine::FMapPPEngine() { Reset(); }

// loaded_ is cleared before Release, so Release bumps scans_ only when columns are still held.
void FMapPPEngine::Reset() {
    loaded_ = false;
    Release();
    view_ = LiveView();
    measCount_ = 0;
    snapCount_ = 0;
    // Level 255 is the filter off: FilteredPalette whitens entries only for levels below 255.
    filterLevel_ = 255;
    filterDb_ = -100.0f;
    colorMode_ = 0;
    BuildFMapPPTable(master_, colorMode_);
    // With the filter off, the working palette is the master table unchanged.
    palette_ = master_;
}

FMapPPEngine::~FMapPPEngine() = default;

LoadError FMapPPEngine::Load(const std::filesystem::path& path, Mode08 mode08) {
    const LoadError error = Read(path, mode08);
    // HeaderRead accepts None, OutOfRange and Decompress, so those errors still take the new
    // colours. TakeButtons and TakeColumns do nothing for them, because Read left read_ empty.
    if (!HeaderRead(error)) return error;
    TakeColours();
    TakeButtons();
    TakeColumns();
    return error;
}

LoadError FMapPPEngine::Read(const std::filesystem::path& path, Mode08 mode08) {
    auto scan = std::make_unique<MapPostScan>();
    const LoadError error = scan->Load(path, mode08, view_.Buttons());
    if (!HeaderRead(error)) return error;
    // The file's header stands even when its columns then fail.
    ++scans_;
    // From here the previous work goes: the measure and snapshot counts drop to 0 and
    // normalisation is turned off.
    header_ = *scan->LastHeader();
    normalise_ = false;
    snapCount_ = 0;
    measCount_ = 0;
    // The parsed file is kept only on a full read. On OutOfRange or Decompress the header is
    // taken, but the columns are not.
    read_ = error == LoadError::None ? std::move(scan) : nullptr;
    return error;
}

void FMapPPEngine::TakeColours() {
    colorMode_ = static_cast<std::int32_t>(header_.colorMode);
    BuildFMapPPTable(master_, colorMode_);
    // A new colour table always starts with the filter off.
    filterLevel_ = 255;
    filterDb_ = -100.0f;
    palette_ = master_;
}

void FMapPPEngine::TakeButtons() {
    // Only a file whose columns read passes on its arrows.
    if (read_) view_.Buttons() = read_->View().Buttons();
}

void FMapPPEngine::TakeColumns() {
    if (!read_) return;
    // The file's columns are its samples at 0 dB: the gain held says so from here on.
    gain_ = 0.0f;
    const MapPostScan& scan = *read_;
    // The arrows are the load's own from TakeButtons on.
    const ScrollButtons buttons = view_.Buttons();
    view_ = scan.View();
    view_.Buttons() = buttons;
    rows_ = scan.Rows();
    // The images are sized to the file's column count.
    const std::int32_t n = view_.Layout().columns;
    working_ = scan.Working();
    // untouched_ is the copy that SetGain, RestoreSettings and RenderPicture scale from. scratch_
    // is where RenderPicture writes.
    untouched_ = working_;
    scratch_ = scan.Third();
    image_ = MapImage(n);
    snapImage_ = MapImage(n);
    // With read_ released, TakeButtons and TakeColumns do nothing until the next Read.
    read_.reset();
}

void FMapPPEngine::Start() {
    gain_ = 0.0f;
    // The renderer takes the header's RF mode and curve before the first render.
    renderer_.Configure(header_.rfMode, header_.curve);
    // This render runs before loaded_ is set; RenderImage's guard still lets it through because
    // the columns are present.
    RenderImage();
    loaded_ = true;
}

void FMapPPEngine::Release() {
    // A file read and not yet taken stays for the load that read it.
    if (loaded_ || !working_.empty()) ++scans_;
    working_.clear();
    untouched_.clear();
    scratch_.clear();
    image_ = MapImage();
    snapImage_ = MapImage();
    // The view goes with its columns, or its column count outlives them; the arrows
    // stay as they are until a load sets them.
    const ScrollButtons buttons = view_.Buttons();
    view_ = LiveView();
    view_.Buttons() = buttons;
}

MapScale FMapPPEngine::Scale() const { return {header_.regionLength, view_.Layout().columns, header_.regionWidth, Inches()}; }

ReadoutFile FMapPPEngine::File() const {
    ReadoutFile f{header_.rangePoints, header_.rfMode, header_.regionWidth, Inches(), {}};
    // The curve is passed only when curveMode is non-zero; otherwise the field stays empty.
    if (HasDAC()) f.curve = header_.curve;
    return f;
}

void FMapPPEngine::RenderImage() {
    // With no columns and no scan, as after Release, there is nothing to draw.
    if (!loaded_ && working_.empty()) return;
    // Normalisation reaches the renderer only when the header has a curve, even if normalise_ is
    // set.
    renderer_.Render(working_, rows_, {normalise_ && HasDAC(), roi_}, image_);
}

void FMapPPEngine::FlipColumns() {
    const std::size_t n = working_.size();
    // Working column k takes untouched column n-1-k. For example, with n = 4, column 0 takes 3 and
    // column 3 takes 0. Absent slots stay absent.
    for (std::size_t k = 0; k < n; ++k) {
        const AScanSlot& from = untouched_[n - 1 - k];
        if (from.Present()) {
            (void)working_[k].Store(from.Samples());
        } else {
            working_[k].MakeAbsent();
        }
    }
    RenderImage();
    // The flipped set becomes the base that later gain is scaled from.
    untouched_ = working_;
}

namespace {

// The master table with every entry from `level` up to 254 turned white.
void FilteredPalette(const platform::gfx::Palette& master, std::int32_t level, platform::gfx::Palette& out) {
    // Index 255 is never whitened. A level of 255 or more leaves the master as it is, and a
    // negative level whitens from 0. For example, level 200 whitens 200..254, while 199 and 255
    // keep their master colours.
    out = master;
    if (level < 255) {
        for (int i = std::max(level, 0); i <= 254; ++i) out[static_cast<std::size_t>(i)] = platform::gfx::RgbEntry(255, 255, 255);
    }
}

}  // namespace

void FMapPPEngine::RebuildPalette() { FilteredPalette(master_, filterLevel_, palette_); }

bool FMapPPEngine::SetColorMode(std::int32_t mode) {
    if (mode < 0 || mode > 3) return false;
    colorMode_ = mode;
    BuildFMapPPTable(master_, mode);
    // The filter level in force is applied again on the new table.
    RebuildPalette();
    return true;
}

bool FMapPPEngine::SetGain(float db) {
    // The working columns always hold the untouched ones at the gain in force.
    if (!loaded_ || db < -6.0f || db > 6.0f) return false;
    gain_ = db;
    // The factor comes from the new dB value, not from the previous gain.
    ApplyGainFactor(GainFactor(db), header_.rfMode, working_, untouched_, working_);
    return true;
}

void FMapPPEngine::SetFilterLevel(int level) {
    // The dB value depends on whether normalisation is on, so it must be recomputed whenever that
    // state changes.
    const float db = FilterLevelDb(level, normalise_);
    filterLevel_ = level;
    RebuildPalette();
    filterDb_ = db;
}

void FMapPPEngine::ResetFilter() {
    filterLevel_ = 255;
    filterDb_ = -100.0f;
    palette_ = master_;
}

bool FMapPPEngine::SetNormalise(bool on) {
    if (!loaded_ || !HasDAC() || on == normalise_) return false;
    normalise_ = on;
    RenderImage();
    return true;
}

void FMapPPEngine::ClearNormalise() {
    if (!normalise_) return;
    normalise_ = false;
    RenderImage();
}

void FMapPPEngine::SetRoi(const MapRoi& roi) {
    roi_ = roi;
    // Only a default region counts as no region, which is how ClearRoi turns roiState_ off.
    roiState_ = !roi_.IsDefault();
    RenderImage();
}

void FMapPPEngine::ClearRoi() { SetRoi({}); }

bool FMapPPEngine::AddMeasure(const MeasRecord& record, std::uint64_t* id) {
    // A measurement started with room can end after a restored snapshot filled the list.
    if (measCount_ >= kMaxMeasures) return false;
    measures_[static_cast<std::size_t>(measCount_)] = record;
    // Measures and snapshots share one pre-incremented counter, so 0 is never issued and no id
    // appears in both lists.
    measureIds_[static_cast<std::size_t>(measCount_)] = ++nextId_;
    if (id != nullptr) *id = nextId_;
    ++measCount_;
    return true;
}

std::int32_t FMapPPEngine::MeasureIndex(std::uint64_t id) const {
    // Only the live part of the array is searched. Ids left beyond the count by ClearLast or
    // ClearAll are no longer found.
    const auto end = measureIds_.begin() + measCount_;
    const auto at = std::find(measureIds_.begin(), end, id);
    return at == end ? -1 : static_cast<std::int32_t>(at - measureIds_.begin());
}

std::int32_t FMapPPEngine::SnapshotNumber(std::uint64_t id) const {
    const auto end = snapshotIds_.begin() + snapCount_;
    const auto at = std::find(snapshotIds_.begin(), end, id);
    // The answer is 1-based, and 0 means not held.
    return at == end ? 0 : static_cast<std::int32_t>(at - snapshotIds_.begin()) + 1;
}

bool FMapPPEngine::ClearLast() {
    if (measCount_ <= 0) return false;
    --measCount_;
    return true;
}

bool FMapPPEngine::ClearAll() {
    if (measCount_ <= 0) return false;
    measCount_ = 0;
    return true;
}

bool FMapPPEngine::DeleteMeasure(int index) {
    // A load while the measurement's dialog was up can have taken the list away.
    if (index < 0 || index >= measCount_) return false;
    // Later entries shift left and keep their order. For example, with 5 measures, deleting index
    // 1 moves entries 2..4 to 1..3 and leaves 4.
    std::move(measures_.begin() + index + 1, measures_.begin() + measCount_, measures_.begin() + index);
    std::move(measureIds_.begin() + index + 1, measureIds_.begin() + measCount_, measureIds_.begin() + index);
    --measCount_;
    return true;
}

void FMapPPEngine::LayoutMeasures(std::int32_t first, const LabelMeasure& measure) {
    LayoutLabels(std::span(measures_.data(), static_cast<std::size_t>(measCount_)), ViewFrame(first), measure);
}

MapSnapshot FMapPPEngine::LiveState(std::int32_t firstColumn, std::int32_t ascanColumn) const {
    MapSnapshot s;
    // Only the live measures are copied; the rest of the snapshot's array keeps its defaults.
    std::copy_n(measures_.begin(), measCount_, s.measures.begin());
    s.count = measCount_;
    s.firstColumn = firstColumn;
    s.gain = gain_;
    s.filterLevel = filterLevel_;
    s.ascanColumn = ascanColumn;
    s.normalised = normalise_;
    s.filterDb = filterDb_;
    s.roi = roi_;
    return s;
}

bool FMapPPEngine::AddSnapshot(const MapSnapshot& state) {
    if (snapCount_ >= kMaxSnapshots) return false;
    snapshots_[static_cast<std::size_t>(snapCount_)] = state;
    snapshotIds_[static_cast<std::size_t>(snapCount_)] = ++nextId_;
    ++snapCount_;
    return true;
}

bool FMapPPEngine::DeleteSnapshot(int index) {
    // Numbers are 1-based. For example, with 10 snapshots, deleting number 1 moves entries 1..9
    // down to 0..8.
    if (index < 1 || index > snapCount_) return false;
    std::move(snapshots_.begin() + index, snapshots_.begin() + snapCount_, snapshots_.begin() + index - 1);
    std::move(snapshotIds_.begin() + index, snapshotIds_.begin() + snapCount_, snapshotIds_.begin() + index - 1);
    --snapCount_;
    return true;
}

void FMapPPEngine::Restore(const MapSnapshot& k) {
    RestoreMeasures(k);
    RestoreRegion(k);
    RestoreSettings(k);
    // This runs last, so filterDb_ is recomputed with the normalisation just restored.
    SetFilterLevel(k.filterLevel);
}

void FMapPPEngine::RestoreMeasures(const MapSnapshot& k) {
    // The same measures where they stand (their labels laid out for another view aside)
    // are the ones held; any other list is new.
    const auto sameMeasure = [](const MeasRecord& a, const MeasRecord& b) {
        return a.kind == b.kind && a.col1 == b.col1 && a.row1 == b.row1 && a.col2 == b.col2 && a.row2 == b.row2;
    };
    // The lists match only if they have the same count and each pair agrees on kind and both
    // points.
    const bool same = measCount_ == k.count && std::equal(measures_.begin(), measures_.begin() + measCount_, k.measures.begin(), sameMeasure);
    measures_ = k.measures;
    measCount_ = k.count;
    if (!same) {
        // An unchanged list keeps its ids, so handles to it stay valid. A different list gets
        // fresh ids, so HoldsMeasure turns false for the old ones.
        for (std::int32_t i = 0; i < measCount_; ++i) measureIds_[static_cast<std::size_t>(i)] = ++nextId_;
    }
}

void FMapPPEngine::RestoreSettings(const MapSnapshot& k) {
    (void)view_.MoveTo(k.firstColumn);
    gain_ = k.gain;
    filterLevel_ = k.filterLevel;
    // A snapshot's normalisation is dropped when the current header has no curve.
    normalise_ = k.normalised && HasDAC();
    RebuildPalette();
    ApplyGainFactor(GainFactor(gain_), header_.rfMode, working_, untouched_, working_);
    RenderImage();
}

void FMapPPEngine::RenderPicture(const MapSnapshot& state) {
    // The snapshot's gain goes into scratch_, leaving working_ and gain_ as they are.
    ApplyGainFactor(GainFactor(state.gain), header_.rfMode, working_, untouched_, scratch_);
    // Pixels the renderer leaves alone keep index 255, an entry the filter never whitens.
    snapImage_.Fill(255);
    renderer_.Render(scratch_, rows_, {state.normalised && HasDAC(), state.roi}, snapImage_);
    FilteredPalette(master_, state.filterLevel, picturePalette_);
}

}  // namespace controls::scanimage
