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
    StartMode(static_cast<Mode>(measMode));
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
    // it unsets the markers: a set marker is converted on the image it was placed on,
    // which the reset may have let go already.
    if (work_ != Work::PostProcessing || !initialized_ || markerColor < 0 || markerColor > 1) return -1.0f;
    const auto& markers = measMode == 0 ? Markers().lengthMarkers : Markers().depthMarkers;
    return MarkerValue(measMode, markers[markerColor], header_.geometry, scanWidth_,
                       image_.Built() ? Layout() : markerLayout_);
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

bool QuarnEngine::CloseAScanAndLabel(bool labelToo) {
    CloseWindows(labelToo);
    return Raise([this] { return site_.AScanClosed(); });
}

void QuarnEngine::DrawStopped() {
    ComposeImage(true);
    Redraw();
}

void QuarnEngine::StartMode(Mode mode) {
    mode_ = mode;
    ++modeStarts_;
}

void QuarnEngine::EndMode(std::uint64_t starts) {
    if (modeStarts_ != starts || mode_ == Mode::Idle) return;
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
    // A mode the handler of an event started stays: this pick goes no further.
    const std::uint64_t starts = modeStarts_;
    if (filterOff && (!StopFiltering() || modeStarts_ != starts)) return Begun::Stopped;
    WindowPlace place;
    if (!Raise([&] { return site_.IHaveAScan(place); }) || modeStarts_ != starts) return Begun::Stopped;
    // A window the handler opened (a snapshot's restore) gives way to the pick's.
    if (aScanOpen_) site_.CloseAScanWindow();
    // No window named, or a form the handler hid: the pick ends here.
    aScanOpen_ = site_.MayStartMode() && site_.OpenAScanWindow(place);
    if (!aScanOpen_) return Raise([this] { return site_.AScanClosed(); }) ? Begun::Ended : Begun::Stopped;
    ++aScanOpens_;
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
    const std::uint64_t starts = modeStarts_;
    const std::uint64_t opens = aScanOpens_;
    if (!Raise([&] { return site_.IHaveLabel(place); })) return false;
    // The handler's own mode stays; an A-scan window it closed leaves no pick to read out.
    if (modeStarts_ != starts || !aScanOpen_ || aScanOpens_ != opens) return false;
    if (labelOpen_) site_.CloseLabel();
    labelOpen_ = site_.OpenLabel(place, header_.geometry.probeAngle == 0, HasDac());
    // A form the handler hid: the pick ends here.
    if (!site_.MayStartMode()) return CloseAScanAndLabel();
    StartMode(Mode::Pick);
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
    if (!CloseAScanAndLabel()) return;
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
    StartMode(Mode::Gain);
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
    // The filter ends a snapshot's hearing with its own change; the gain only when one
    // was applied.
    if (gainChange_ != 0.0f) Change();
    site_.WaitCursor(true);
    // A handler's change in the filter's event leaves the rest to run on what it did.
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
    if (Raise([this] { return site_.GainChangeEvent(); })) Redraw();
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

bool QuarnEngine::FilterOff() { return Loaded() ? FilterTo(kFilterOff) : true; }

bool QuarnEngine::FilterTo(std::int32_t level) {
    level = std::clamp(level, 0, kFilterOff);
    if (level != filterLevel_) Change();
    filterLevel_ = level;
    filtLevel_ = FilterLevelDb(filterLevel_, normalized_);
    shown_ = FilteredPalette(palette_, header_.colorMode, filterLevel_);
    // The host hears of the level before the image shows it, as it then stands.
    if (!Raise([this] { return site_.FilterChanged(); })) return false;
    ComposeImage(false);
    Redraw();
    return true;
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
    StartMode(Mode::RoiPick);
    site_.ConfineCursor(confinement_, (confinement_.left + confinement_.right) / 2, confinement_.top);
    return true;
}

bool QuarnEngine::StopROI() {
    if (!Loaded()) return true;
    // The defaults again, with no A-scan window open, change nothing.
    if (!gate_.IsDefault() || aScanOpen_) Change();
    SetGate(RoiGate{});
    if (aScanOpen_) {
        // The label closes after the host heard of the A-scan window's close, whatever
        // the handler changed, unless it is the label of a pick the handler started.
        const std::uint64_t starts = modeStarts_;
        if (!CloseAScanAndLabel(false)) return false;
        if (labelOpen_ && modeStarts_ == starts) {
            site_.CloseLabel();
            labelOpen_ = false;
        }
    }
    ComposeImage(true);
    Redraw();
    return Raise([this] { return site_.ROIChanged(); });
}

}  // namespace controls::weld
