#include "controls/weld/QuarnEngine.h"

#include <algorithm>
#include <cmath>

#include "controls/weld/WeldPalette.h"
#include "controls/weld/WeldSnapshot.h"
#include "platform/base/Rounding.h"

namespace controls::weld {

namespace {

using platform::RoundHalfAway;
using platform::gfx::Rect;

std::vector<std::uint16_t> ToSamples(std::span<const std::int16_t> signal, std::int32_t count) {
    std::vector<std::uint16_t> out(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint16_t>(signal[i]);
    return out;
}

}  // namespace

QuarnEngine::QuarnEngine(QuarnSite& site, Work work) : site_(site), work_(work) {
    (void)BuildWeldPalette(0, palette_);
    shown_ = palette_;
}

Rect QuarnEngine::Frame() const {
    const int left = (kControlWidth - kViewWidth) / 2;
    const int top = (kControlHeight - Layout().height) / 2;
    return {left, top, left + kViewWidth, top + Layout().height};
}

void QuarnEngine::SetColorMode(std::int16_t mode) {
    if (mode < 0 || mode > 3) return;
    header_.colorMode = mode;
    UpdatePalette();
    if (initialized_) Redraw();
}

void QuarnEngine::UpdatePalette() {
    (void)BuildWeldPalette(header_.colorMode, palette_);
    shown_ = FilteredPalette(palette_, header_.colorMode, filterLevel_);
}

// --- Acquisition -----------------------------------------------------------------

void QuarnEngine::ReleaseImage() {
    image_.Release();
    buttonsVisible_ = false;
}

bool QuarnEngine::Initialize() {
    if (work_ == Work::PostProcessing) return false;
    buttonsVisible_ = false;
    WeldGeometry& g = header_.geometry;
    g = {-1, -1.0f, -1.0f, -1, -1};
    dirty_ = false;
    ReleaseImage();
    initialized_ = false;

    site_.GeometryRequest(g);
    auto fail = [&] {
        initialized_ = false;
        g = {0, 0.0f, 0.0f, 0, 0};
        Redraw();
        return false;
    };
    if (!GeometryAccepted(g)) return fail();
    scanWidth_ = ScanWidthOf(g);
    header_.rangePoints = -1;
    header_.rfMode = false;
    site_.AScanInfoRequest(RequiredRange(g), header_.rfMode, header_.rangePoints);
    // The column store holds up to 32767 samples an A-scan.
    if (header_.rangePoints <= 0 || header_.rangePoints > 32767) return fail();
    if (!LayoutUsable(scanWidth_, LayOutWeld(g, scanWidth_, kControlHeight))) return fail();
    header_.curveMode = 0;
    site_.DACRequest(header_.curveMode, header_.curve);
    if (header_.curveMode != 0 && header_.rfMode) header_.curveMode = 9;
    BuildWeldImage();
    initialized_ = true;
    Redraw();
    return true;
}

void QuarnEngine::BuildWeldImage() {
    image_.Build(header_.geometry, scanWidth_, header_.rangePoints,
                 header_.rfMode ? SampleKind::RF : SampleKind::Rectified, work_, kControlHeight);
    range_ = {0, image_.PathLength()};
    buttonsVisible_ = Layout().width > kViewWidth;
    ScrollTo(std::clamp(Layout().beamOffset - 300, 0, Layout().width - kViewWidth));
}

void QuarnEngine::StartScan() {
    if (work_ == Work::PostProcessing || scanning_ || !initialized_) return;
    buttonsWereVisible_ = buttonsVisible_;
    buttonsVisible_ = false;
    scanning_ = true;
    lastColumn_ = -1;
    Redraw();
}

void QuarnEngine::SetAScan(float position, std::span<const std::int16_t> signal) {
    // A signal shorter than the A-scan format has no whole A-scan to store.
    if (!scanning_ || signal.size() < static_cast<std::size_t>(header_.rangePoints)) return;
    const std::int32_t n = Layout().columns;
    const std::int32_t c = RoundHalfAway((n - 1) * static_cast<double>(position) / header_.geometry.scanLength);
    const std::int32_t last = lastColumn_;
    if ((c < 0 && last < 0) || (c >= n && last >= n)) return;
    dirty_ = true;
    const std::int32_t k = std::clamp(c, 0, n - 1);
    const std::vector<std::uint16_t> samples = ToSamples(signal, header_.rangePoints);
    std::vector<std::uint16_t> values;
    image_.Resample(samples, nullptr, values);
    auto fill = [&](std::int32_t column) {
        (void)image_.Columns()[static_cast<std::size_t>(column)].Store(samples);
        image_.Plot(column, values, image_.Bits(), Scale::Live, range_);
    };
    const std::int32_t m = std::clamp(last, 0, n - 1);
    if (k == m) {
        fill(k);
    } else if (k > m) {
        for (std::int32_t col = last < 0 ? 0 : m + 1; col <= k; ++col) fill(col);
    } else {
        for (std::int32_t col = m - 1; col >= k; --col) fill(col);
    }
    if (k != m) {
        const std::int64_t p = std::int64_t{Layout().beamOffset} - viewStart_ + c;
        if (p > kViewWidth - 10) {
            ScrollTo(std::min(viewStart_ + 200, Layout().width - kViewWidth));
        } else if (p < 10) {
            ScrollTo(std::max(viewStart_ - 200, 0));
        }
    }
    lastColumn_ = c;
    Redraw();
}

void QuarnEngine::StopScan() {
    if (!scanning_) return;
    scanning_ = false;
    if (buttonsWereVisible_) buttonsVisible_ = true;
    lastColumn_ = -1;
    Redraw();
}

bool QuarnEngine::Save(const std::filesystem::path& path, Mode08 mode08) const {
    if (!dirty_ || !initialized_) return false;
    return SaveWeldScanFile(path, header_, image_.Columns(), image_.Bits(), mode08);
}

void QuarnEngine::ResetAnalysis() {
    if (mode_ != Mode::Idle) {
        mode_ = Mode::Idle;
        site_.FreeCursor();
    }
    buttonsVisible_ = false;
    snapshots_.clear();
    site_.SnapCountChanged();
    ReleaseImage();
    if (aScanOpen_) CloseAScanAndLabel(true);
    roiState_ = false;
    site_.ROIChanged();
    gainChange_ = 0.0f;
    site_.GainChangeEvent();
    overlay_ = {};
    site_.NewMeasurement(0);
    site_.NewMeasurement(1);
    normalized_ = false;
    initialized_ = false;
}

bool QuarnEngine::Load(const std::filesystem::path& path, Mode08 mode08) {
    if (work_ == Work::Inspection) return false;
    ResetAnalysis();
    WeldScanHeader read;
    const LoadError error = LoadWeldScanFile(path, mode08, kControlHeight, read, image_);
    if (error != LoadError::None) {
        image_.Release();
        Redraw();
        return false;
    }
    const std::int16_t fileColorMode = read.colorMode;
    read.colorMode = header_.colorMode;
    header_ = read;
    scanWidth_ = ScanWidthOf(header_.geometry);
    buttonsVisible_ = Layout().width > kViewWidth;
    auto& backup = image_.Backup();
    for (std::size_t c = 0; c < backup.size(); ++c) {
        const AScanSlot& column = image_.Columns()[c];
        if (column.Present()) std::ranges::copy(column.Samples(), backup[c].MakePresent().begin());
    }
    SetGate(RoiGate{});
    ScrollTo(std::clamp(Layout().beamOffset - 300, 0, Layout().width - kViewWidth));
    ComposeImage(true);
    initialized_ = true;
    FilterLevelChanged(kFilterOff);
    SetColorMode(fileColorMode);
    Redraw();
    return true;
}

// --- View ------------------------------------------------------------------------

void QuarnEngine::ScrollTo(std::int32_t position) {
    viewStart_ = position;
    Redraw();
}

void QuarnEngine::OnHScroll(std::int32_t code) {
    static constexpr std::int32_t kStep[] = {-30, 30, -100, 100};  // line left, line right, page left, page right
    if (code < 0 || code > 3 || !image_.Built()) return;
    ScrollTo(std::clamp(viewStart_ + kStep[code], 0, std::max(Layout().width - kViewWidth, 0)));
}

void QuarnEngine::ComposeImage(bool rebuild) {
    if (!image_.Built()) return;
    if (rebuild) {
        image_.Rebuild(image_.Columns(), image_.Base(), Scale::Live, range_, normalized_ ? &header_.curve : nullptr);
    }
    image_.Bits() = image_.Base();
    image_.DrawOverlay(image_.Bits(), overlay_);
}

// --- Measurements ----------------------------------------------------------------

void QuarnEngine::StartMeasurement(std::int32_t measMode) {
    if (!Loaded() || mode_ != Mode::Idle || (measMode != 0 && measMode != 1)) return;
    site_.TakeFocus();
    confinement_ = Frame();
    clicks_ = 0;
    mode_ = static_cast<Mode>(measMode);
    auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
    markers[0] = markers[1] = -1;
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2,
                        (confinement_.top + confinement_.bottom) / 2);
}

void QuarnEngine::ClearMeasurement(std::int32_t clearMode) {
    if (!Loaded() || clearMode < 0 || clearMode > 2) return;
    if (clearMode != 1) overlay_.lengthMarkers[0] = overlay_.lengthMarkers[1] = -1;
    if (clearMode != 0) overlay_.depthMarkers[0] = overlay_.depthMarkers[1] = -1;
    ComposeImage(false);
    Redraw();
    if (clearMode != 1) site_.NewMeasurement(0);
    if (clearMode != 0) site_.NewMeasurement(1);
}

float QuarnEngine::GetMeasMarker(std::int32_t measMode, std::int32_t markerColor) const {
    if (!Loaded() || markerColor < 0 || markerColor > 1) return -1.0f;
    const auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
    return MarkerValue(measMode, markers[markerColor], header_.geometry, scanWidth_, Layout());
}

Samples QuarnEngine::ColumnSamples(std::int32_t column) const {
    if (column < 0 || column >= static_cast<std::int32_t>(image_.Columns().size())) return std::nullopt;
    const AScanSlot& slot = image_.Columns()[static_cast<std::size_t>(column)];
    if (!slot.Present()) return std::nullopt;
    return slot.Samples();
}

void QuarnEngine::CloseAScanAndLabel(bool fireClosed) {
    if (aScanOpen_) site_.CloseAScanWindow();
    aScanOpen_ = false;
    if (labelOpen_) site_.CloseLabel();
    labelOpen_ = false;
    if (fireClosed) site_.AScanClosed();
}

// RestoreAScan, StartGainChange and StartROI up to the open A-scan window and the
// confinement row above the frame; false when the host named no window.
bool QuarnEngine::BeginPick(bool closeLabel, bool filterOff) {
    if (aScanOpen_) site_.CloseAScanWindow();
    aScanOpen_ = false;
    if (closeLabel && labelOpen_) {
        site_.CloseLabel();
        labelOpen_ = false;
    }
    site_.TakeFocus();
    if (Layout().beamOffset - viewStart_ > kViewWidth - 10) {
        ScrollTo(std::clamp(Layout().beamOffset - 10, 0, Layout().width - kViewWidth));
    }
    if (filterOff) StopFiltering();
    if (!site_.OpenAScanWindow()) {
        site_.AScanClosed();
        return false;
    }
    aScanOpen_ = true;
    site_.SetAScanGate(gate_, image_.Kind(), header_.curveMode, HasDac() ? &header_.curve : nullptr);
    const Rect f = Frame();
    confinement_ = {std::max(f.left, f.left + Layout().beamOffset - viewStart_), f.top - 3, f.right, f.top - 2};
    return true;
}

void QuarnEngine::RestoreAScan() {
    if (!Loaded() || !BeginPick(false, false)) return;
    if (labelOpen_) site_.CloseLabel();
    labelOpen_ = site_.OpenLabel(header_.geometry.probeAngle == 0, HasDac());
    mode_ = Mode::Pick;
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2, confinement_.top);
}

void QuarnEngine::StopAScanRestore() {
    if (!Loaded() || !aScanOpen_) return;
    overlay_.pickedColumn = -1;
    CloseAScanAndLabel(true);
    // A pick still under way ends with its window: the cursor is free again.
    if (mode_ == Mode::Pick) {
        mode_ = Mode::Idle;
        site_.FreeCursor();
    }
    ComposeImage(false);
    Redraw();
}

void QuarnEngine::StartGainChange() {
    if (!Loaded() || !BeginPick(true, true)) return;
    mode_ = Mode::Gain;
    site_.ConfineCursor(confinement_, confinement_.left, confinement_.top);
}

void QuarnEngine::ApplyGainToColumns(float dB) {
    auto& columns = image_.Columns();
    const auto& backup = image_.Backup();
    for (std::size_t c = 0; c < backup.size(); ++c) {
        if (backup[c].Present()) ApplyGain(backup[c].Samples(), dB, image_.Kind(), columns[c].MakePresent());
    }
}

void QuarnEngine::StopGainChange() {
    if (!Loaded()) return;
    site_.WaitCursor(true);
    StopFiltering();
    gainChange_ = 0.0f;
    ApplyGainToColumns(0.0f);
    ComposeImage(true);
    if (aScanOpen_) {
        if (auto s = ColumnSamples(overlay_.pickedColumn)) site_.ShowAScan(s);
    }
    site_.WaitCursor(false);
    site_.GainChangeEvent();
    Redraw();
}

void QuarnEngine::SetTmpGainChange(float dB) {
    if (!aScanOpen_ || !gainRequest_) return;
    const auto& backup = image_.Backup();
    const std::int32_t c = overlay_.pickedColumn;
    if (c < 0 || c >= static_cast<std::int32_t>(backup.size()) || !backup[static_cast<std::size_t>(c)].Present()) return;
    const std::vector<std::uint16_t> copy = PreviewGain(backup[static_cast<std::size_t>(c)].Samples(), dB, image_.Kind());
    site_.ShowAScan(std::span<const std::uint16_t>(copy));
}

void QuarnEngine::StartFiltering() {
    if (!Loaded()) return;
    constexpr int kEdge = 2;  // the 3-D edge of the strip
    const int width = kFilterOff + 2 * kEdge;
    const int left = (kControlWidth - width) / 2;
    site_.OpenFilterStrip({left, kControlHeight - 5 - 20, left + width, kControlHeight - 5}, filterLevel_);
    site_.TakeFocus();
}

void QuarnEngine::FilterLevelChanged(std::int32_t level) {
    filterLevel_ = std::clamp(level, 0, kFilterOff);
    filtLevel_ = FilterLevelDb(filterLevel_, normalized_);
    shown_ = FilteredPalette(palette_, header_.colorMode, filterLevel_);
    site_.FilterChanged();
    ComposeImage(false);
    Redraw();
}

void QuarnEngine::StopFiltering() {
    if (!Loaded()) return;
    FilterLevelChanged(kFilterOff);
}

void QuarnEngine::SetNormalized(bool on) {
    if (!Loaded() || on == normalized_) return;
    StopFiltering();
    normalized_ = on;
    ComposeImage(true);
    Redraw();
}

// --- Mouse -----------------------------------------------------------------------

void QuarnEngine::OnMouseMove(int x, int y) {
    if (mode_ == Mode::Idle) return;
    const Rect f = Frame();
    switch (mode_) {
        case Mode::LengthMarkers:
        case Mode::DepthMarkers: {
            const bool length = mode_ == Mode::LengthMarkers;
            auto& markers = length ? overlay_.lengthMarkers : overlay_.depthMarkers;
            markers[clicks_] = length ? viewStart_ + x - f.left : y - f.top;
            ComposeImage(false);
            Redraw();
            site_.NewMeasurement(length ? 0 : 1);
            break;
        }
        default: {
            const std::int32_t column = viewStart_ + x - Layout().beamOffset - f.left;
            if (column < 0 || column >= Layout().columns) return;
            overlay_.pickedColumn = column;
            ComposeImage(false);
            Redraw();
            const Samples samples = ColumnSamples(column);
            site_.ShowAScan(samples);
            if (mode_ != Mode::RoiPick) {
                site_.NewAScan(ColumnPosition(column, header_.geometry, Layout()));
                if (labelOpen_) {
                    site_.SetReadout(Readout(samples, gate_, header_.geometry, header_.rangePoints, image_.Kind(),
                                             HasDac() ? &header_.curve : nullptr));
                }
            }
            break;
        }
    }
}

void QuarnEngine::OnLButtonUp(int, int) {
    switch (mode_) {
        case Mode::Idle:
            return;
        case Mode::LengthMarkers:
        case Mode::DepthMarkers: {
            const std::int32_t measMode = static_cast<std::int32_t>(mode_);
            if (clicks_ == 0) {
                clicks_ = 1;
                auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
                markers[1] = markers[0];
                Redraw();
                site_.NewMeasurement(measMode);
            } else {
                mode_ = Mode::Idle;
                site_.FreeCursor();
            }
            return;
        }
        case Mode::Pick:
            mode_ = Mode::Idle;
            site_.FreeCursor();
            return;
        case Mode::Gain: {
            mode_ = Mode::Idle;
            site_.FreeCursor();
            float gain = 0.0f;
            gainRequest_ = true;
            site_.GainChangeRequest(gain);
            gainRequest_ = false;
            if (!(gain >= -6.0f && gain <= 6.0f)) return;
            site_.WaitCursor(true);
            gainChange_ = gain;
            ApplyGainToColumns(gain);
            ComposeImage(true);
            if (aScanOpen_) {
                if (auto s = ColumnSamples(overlay_.pickedColumn)) site_.ShowAScan(s);
            }
            Redraw();
            site_.WaitCursor(false);
            site_.GainChangeEvent();
            return;
        }
        case Mode::RoiPick: {
            const Samples picked = ColumnSamples(overlay_.pickedColumn);
            if (!picked) return;
            const std::vector<std::uint16_t> samples(picked->begin(), picked->end());
            mode_ = Mode::Idle;
            site_.FreeCursor();
            overlay_.pickedColumn = -1;
            CloseAScanAndLabel(true);
            ComposeImage(false);
            Redraw();
            if (auto gate = site_.RunROIDialog(gate_, samples)) {
                SetGate(*gate);
                ComposeImage(true);
                Redraw();
                site_.ROIChanged();
            }
            return;
        }
    }
}

void QuarnEngine::OnRButtonUp() {
    if (mode_ == Mode::Idle || work_ != Work::PostProcessing) return;
    if (mode_ == Mode::LengthMarkers || mode_ == Mode::DepthMarkers) {
        const std::int32_t measMode = static_cast<std::int32_t>(mode_);
        auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
        markers[0] = markers[1] = -1;
        ComposeImage(false);
        Redraw();
        site_.NewMeasurement(measMode);
    } else {
        overlay_.pickedColumn = -1;
        CloseAScanAndLabel(true);
        ComposeImage(false);
        Redraw();
    }
    mode_ = Mode::Idle;
    site_.FreeCursor();
}

// --- Region of interest ----------------------------------------------------------

void QuarnEngine::SetGate(const RoiGate& gate) {
    gate_ = gate;
    roiState_ = !gate.IsDefault();
    range_ = GateRange(gate, image_.PathLength());
    thresholdLevel_ = ThresholdLevel(gate.threshold, image_.Kind());
}

void QuarnEngine::StartROI() {
    if (!Loaded() || !BeginPick(true, false)) return;
    mode_ = Mode::RoiPick;
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2, confinement_.top);
}

void QuarnEngine::StopROI() {
    if (!Loaded()) return;
    SetGate(RoiGate{});
    if (aScanOpen_) CloseAScanAndLabel(true);
    ComposeImage(true);
    Redraw();
    site_.ROIChanged();
}

// --- Snapshots -------------------------------------------------------------------

void QuarnEngine::AddSnapshot() {
    if (!Loaded() || snapshots_.size() >= kMaxSnapshots) return;
    snapshots_.push_back({normalized_ && HasDac(), filterLevel_, gainChange_, overlay_, viewStart_, gate_});
    site_.SnapCountChanged();
}

void QuarnEngine::DeleteSnapshot(std::int32_t index) {
    if (!Loaded() || index < 1 || index > SnapshotsCount()) return;
    snapshots_.erase(snapshots_.begin() + (index - 1));
    site_.SnapCountChanged();
}

void QuarnEngine::RestoreSnapshot(std::int32_t index) {
    if (!Loaded() || index < 1 || index > SnapshotsCount()) return;
    const SnapshotRecord r = snapshots_[static_cast<std::size_t>(index - 1)];
    gainChange_ = r.gainChange;
    normalized_ = r.normalized;
    SetGate(r.gate);
    site_.ROIChanged();
    overlay_ = r.overlay;
    site_.WaitCursor(true);
    ApplyGainToColumns(gainChange_);
    ComposeImage(true);
    const std::int32_t column = overlay_.pickedColumn;
    if (column >= 0) {
        if (!aScanOpen_) {
            aScanOpen_ = site_.OpenAScanWindow();
            if (aScanOpen_) site_.SetAScanGate(gate_, image_.Kind(), header_.curveMode, HasDac() ? &header_.curve : nullptr);
        }
        site_.NewAScan(ColumnPosition(column, header_.geometry, Layout()));
        if (aScanOpen_) site_.ShowAScan(ColumnSamples(column));
    } else if (aScanOpen_) {
        CloseAScanAndLabel(true);
    }
    site_.NewMeasurement(0);
    site_.NewMeasurement(1);
    FilterLevelChanged(r.filterLevel);
    site_.WaitCursor(false);
    site_.GainChangeEvent();
    ScrollTo(r.viewStart);
}

bool QuarnEngine::GetSnapshot(std::int32_t index, RenderedSnapshot& out) {
    if (!Loaded() || index < 0 || index > SnapshotsCount()) return false;
    const SnapshotRecord r = index == 0
                                 ? SnapshotRecord{normalized_, filterLevel_, gainChange_, overlay_, viewStart_, gate_}
                                 : snapshots_[static_cast<std::size_t>(index - 1)];
    out.palette = RenderWeldSnapshot(image_, {r.gainChange, r.normalized, r.filterLevel, r.gate, r.overlay}, palette_,
                                     header_.colorMode, header_.curve);
    out.overlay = r.overlay;
    out.viewStart = r.viewStart;
    out.gate = r.gate;
    out.samples.reset();
    const std::int32_t column = r.overlay.pickedColumn;
    const auto& store = image_.SnapshotStore();
    if (column >= 0 && column < static_cast<std::int32_t>(store.size()) && store[static_cast<std::size_t>(column)].Present()) {
        out.samples = store[static_cast<std::size_t>(column)].Samples();
    }
    out.readout = Readout(out.samples, r.gate, header_.geometry, header_.rangePoints, image_.Kind(),
                          HasDac() ? &header_.curve : nullptr);

    const WeldGeometry& g = header_.geometry;
    const auto position = [&](int mode, std::int32_t marker) {
        return MarkerPosition(mode, marker, g, scanWidth_, Layout());
    };
    const auto& lm = r.overlay.lengthMarkers;
    const auto& dm = r.overlay.depthMarkers;
    if (lm[0] < 0) {
        site_.SnapshotMeasurement(0, -g.scanLength - 1.0f, -1.0f);
    } else {
        site_.SnapshotMeasurement(0, position(0, lm[0]), position(0, lm[1]));
    }
    if (dm[0] < 0) {
        site_.SnapshotMeasurement(1, -1.0f, -1.0f);
    } else {
        site_.SnapshotMeasurement(1, position(1, dm[0]), position(1, dm[1]));
    }
    // While the host hears of the rendering, ROIState reads the rendered state.
    const bool liveState = roiState_;
    roiState_ = !r.gate.IsDefault();
    site_.SnapshotInfo(r.normalized, r.gainChange, FilterLevelDb(r.filterLevel, r.normalized),
                       column >= 0 ? ColumnPosition(column, g, Layout()) : 1.0f);
    roiState_ = liveState;
    return true;
}

}  // namespace controls::weld
