// The weld imaging control's post-processing of a loaded scan: length and depth markers,
// the picked A-scan, gain change, filter, normalisation and the region of interest.
#include "controls/weld/QuarnEngine.h"

#include <algorithm>

#include "controls/weld/WeldMeasure.h"
#include "controls/weld/WeldPalette.h"

namespace controls::weld {

namespace {

using platform::gfx::Rect;

}  // namespace

// --- Measurements ----------------------------------------------------------------

void QuarnEngine::StartMeasurement(std::int32_t measMode) {
    if (!Loaded() || mode_ != Mode::Idle || (measMode != 0 && measMode != 1) || !site_.MayStartMode()) return;
    Change();
    site_.TakeFocus();
    confinement_ = Frame();
    clicks_ = 0;
    mode_ = static_cast<Mode>(measMode);
    ++modeStarts_;
    auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
    markers[0] = markers[1] = -1;
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2,
                        (confinement_.top + confinement_.bottom) / 2);
}

bool QuarnEngine::ClearMeasurement(std::int32_t clearMode) {
    if (!Loaded() || clearMode < 0 || clearMode > 2) return true;
    const Overlay was = overlay_;
    if (clearMode != 1) overlay_.lengthMarkers[0] = overlay_.lengthMarkers[1] = -1;
    if (clearMode != 0) overlay_.depthMarkers[0] = overlay_.depthMarkers[1] = -1;
    // Markers already unset are heard of again, but nothing changed.
    if (!std::ranges::equal(was.lengthMarkers, overlay_.lengthMarkers) ||
        !std::ranges::equal(was.depthMarkers, overlay_.depthMarkers)) {
        Change();
    }
    ComposeImage(false);
    Redraw();
    // The second is heard only while the first's answer lets the member go on.
    if (clearMode != 1 && !Raise([this] { return site_.NewMeasurement(0); })) return false;
    return clearMode == 0 || Raise([this] { return site_.NewMeasurement(1); });
}

float QuarnEngine::GetMeasMarker(std::int32_t measMode, std::int32_t markerColor) const {
    // Read while the control holds a scan, also inside the events of a load's reset until
    // it lets the scan go; a set marker is converted on the image it was placed on.
    if (work_ != Work::PostProcessing || !initialized_ || markerColor < 0 || markerColor > 1) return -1.0f;
    const auto& markers = measMode == 0 ? Markers().lengthMarkers : Markers().depthMarkers;
    if (markers[markerColor] >= 0 && !image_.Built()) return -1.0f;
    return MarkerValue(measMode, markers[markerColor], header_.geometry, scanWidth_, Layout());
}

Samples QuarnEngine::ColumnSamples(std::int32_t column) const {
    if (column < 0 || column >= static_cast<std::int32_t>(image_.Columns().size())) return std::nullopt;
    const AScanSlot& slot = image_.Columns()[static_cast<std::size_t>(column)];
    if (!slot.Present()) return std::nullopt;
    return slot.Samples();
}

void QuarnEngine::ShowAScan(Samples samples) {
    if (!samples) return site_.ShowAScan(std::nullopt);
    drawn_ = DrawnSamples(*samples, image_.Kind());
    site_.ShowAScan(std::span<const std::uint16_t>(drawn_));
}

void QuarnEngine::CloseWindows(bool labelToo) {
    if (aScanOpen_) site_.CloseAScanWindow();
    aScanOpen_ = false;
    if (labelToo && labelOpen_) {
        site_.CloseLabel();
        labelOpen_ = false;
    }
}

QuarnEngine::Heard QuarnEngine::CloseAScanAndLabel(bool labelToo) {
    CloseWindows(labelToo);
    return Hear([this] { return site_.AScanClosed(); });
}

void QuarnEngine::DrawStopped() {
    ComposeImage(true);
    Redraw();
}

void QuarnEngine::EndMode(std::uint64_t starts) {
    if (mode_ == Mode::Idle || modeStarts_ != starts) return;
    mode_ = Mode::Idle;
    site_.FreeCursor();
}

// RestoreAScan, StartGainChange and StartROI up to the open A-scan window and the
// confinement row above the frame.
QuarnEngine::Begun QuarnEngine::BeginPick(bool closeLabel, bool filterOff) {
    CloseWindows(closeLabel);
    site_.TakeFocus();
    if (Layout().beamOffset - viewStart_ > kViewWidth - 10) {
        ScrollTo(std::clamp(Layout().beamOffset - 10, 0, Layout().width - kViewWidth));
    }
    if (filterOff && !StopFiltering()) return Begun::Stopped;
    WindowPlace place;
    if (!Raise([&] { return site_.IHaveAScan(place); })) return Begun::Stopped;
    // No window named, or a form the handler hid: the pick ends here.
    aScanOpen_ = site_.MayStartMode() && site_.OpenAScanWindow(place);
    if (!aScanOpen_) return Raise([this] { return site_.AScanClosed(); }) ? Begun::Ended : Begun::Stopped;
    site_.SetAScanGate(gate_, image_.Kind(), header_.curveMode, HasDac() ? &header_.curve : nullptr);
    const Rect f = Frame();
    confinement_ = {std::max(f.left, f.left + Layout().beamOffset - viewStart_), f.top - 3, f.right, f.top - 2};
    return Begun::Open;
}

bool QuarnEngine::RestoreAScan() {
    if (!Loaded()) return true;
    Change();
    if (const Begun begun = BeginPick(false, false); begun != Begun::Open) return begun == Begun::Ended;
    WindowPlace place;
    if (!Raise([&] { return site_.IHaveLabel(place); })) return false;
    if (labelOpen_) site_.CloseLabel();
    labelOpen_ = site_.OpenLabel(place, header_.geometry.probeAngle == 0, HasDac());
    // A form the handler hid: the pick ends here.
    if (!site_.MayStartMode()) return CloseAScanAndLabel() == Heard::On;
    mode_ = Mode::Pick;
    ++modeStarts_;
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2, confinement_.top);
    return true;
}

void QuarnEngine::StopAScanRestore() {
    if (!Loaded() || !aScanOpen_) return;
    Change();
    const bool picking = mode_ == Mode::Pick;
    const std::uint64_t starts = modeStarts_;
    overlay_.pickedColumn = -1;
    // The host hears of the close before the image loses the column's beam.
    if (CloseAScanAndLabel() == Heard::Gone) return;
    ComposeImage(false);
    Redraw();
    // A pick still under way ends with its window, also after a handler's change: the
    // cursor is free again.
    if (picking) EndMode(starts);
}

bool QuarnEngine::StartGainChange() {
    if (!Loaded()) return true;
    Change();
    if (const Begun begun = BeginPick(true, true); begun != Begun::Open) return begun == Begun::Ended;
    mode_ = Mode::Gain;
    ++modeStarts_;
    site_.ConfineCursor(confinement_, confinement_.left, confinement_.top);
    return true;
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
    // The filter counts its own change; the gain only when one was applied.
    if (gainChange_ != 0.0f) Change();
    site_.WaitCursor(true);
    if (!StopFiltering()) {
        site_.WaitCursor(false);
        return;
    }
    gainChange_ = 0.0f;
    ApplyGainToColumns(0.0f);
    ComposeImage(true);
    if (aScanOpen_) {
        if (auto s = ColumnSamples(overlay_.pickedColumn)) ShowAScan(s);
    }
    site_.WaitCursor(false);
    // The control is invalidated after the host heard of the gain.
    if (Hear([this] { return site_.GainChangeEvent(); }) != Heard::Gone) Redraw();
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
    Change();
    constexpr int kEdge = 2;  // the 3-D edge of the strip
    const int width = kFilterOff + 2 * kEdge;
    const int left = (kControlWidth - width) / 2;
    site_.OpenFilterStrip({left, kControlHeight - 5 - 20, left + width, kControlHeight - 5}, filterLevel_);
    site_.TakeFocus();
}

QuarnEngine::Heard QuarnEngine::FilterOff() { return Loaded() ? FilterTo(kFilterOff) : Heard::On; }

QuarnEngine::Heard QuarnEngine::FilterTo(std::int32_t level) {
    level = std::clamp(level, 0, kFilterOff);
    if (level != filterLevel_) Change();
    filterLevel_ = level;
    filtLevel_ = FilterLevelDb(filterLevel_, normalized_);
    shown_ = FilteredPalette(palette_, header_.colorMode, filterLevel_);
    // The host hears of the level before the image shows it; a handler's change ends the
    // caller after the image shows the level.
    const Heard heard = Hear([this] { return site_.FilterChanged(); });
    if (heard == Heard::Gone) return heard;
    ComposeImage(false);
    Redraw();
    return heard;
}

void QuarnEngine::SetNormalized(bool on) {
    if (!Loaded() || on == normalized_) return;
    Change();
    if (!StopFiltering()) return;
    normalized_ = on;
    ComposeImage(true);
    Redraw();
}

// --- Region of interest ----------------------------------------------------------

void QuarnEngine::SetGate(const RoiGate& gate) {
    gate_ = gate;
    roiState_ = !gate.IsDefault();
    range_ = GateRange(gate, image_.PathLength());
    thresholdLevel_ = ThresholdLevel(gate.threshold, image_.Kind());
}

bool QuarnEngine::StartROI() {
    if (!Loaded()) return true;
    Change();
    if (const Begun begun = BeginPick(true, false); begun != Begun::Open) return begun == Begun::Ended;
    mode_ = Mode::RoiPick;
    ++modeStarts_;
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2, confinement_.top);
    return true;
}

bool QuarnEngine::StopROI() {
    if (!Loaded()) return true;
    // The defaults again, with no A-scan window open, change nothing.
    if (!gate_.IsDefault() || aScanOpen_) Change();
    SetGate(RoiGate{});
    if (aScanOpen_) {
        // The label closes after the host heard of the A-scan window's close.
        const Heard heard = CloseAScanAndLabel(false);
        if (heard == Heard::Gone) return false;
        if (heard == Heard::Stopped) {
            DrawStopped();
            return false;
        }
        if (labelOpen_) site_.CloseLabel();
        labelOpen_ = false;
    }
    ComposeImage(true);
    Redraw();
    return Raise([this] { return site_.ROIChanged(); });
}

}  // namespace controls::weld
