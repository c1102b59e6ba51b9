// The weld imaging control without its window: geometry, acquisition, the weld scan
// file, markers, the picked column, gain, filter, normalisation, view and ROI.
//   QuarnEngine weld(site, Work::Inspection);
//   if (weld.Initialize()) { weld.StartScan(); weld.SetAScan(12.5f, samples); weld.StopScan(); }
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controls/weld/QuarnSite.h"
#include "controls/weld/WeldImage.h"
#include "controls/weld/WeldMeasure.h"
#include "controls/weld/WeldPalette.h"
#include "controls/weld/WeldScanFile.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::weld {

inline constexpr int kControlWidth = 634;
inline constexpr int kControlHeight = 259;
inline constexpr int kMaxSnapshots = 10;

// Interaction modes.
enum class Mode : std::int32_t { Idle = -1, LengthMarkers = 0, DepthMarkers = 1, Pick = 2, Gain = 4, RoiPick = 5 };

// One remembered analysis state.
struct SnapshotRecord {
    bool normalized = false;
    std::int32_t filterLevel = kFilterOff;
    float gainChange = 0.0f;
    Overlay overlay;
    std::int32_t viewStart = 0;
    RoiGate gate;
    std::uint64_t serial = 0;  // which snapshot, whatever its number
};

// What a snapshot rendering leaves for the pictures.
struct RenderedSnapshot {
    platform::gfx::Palette palette{};
    Overlay overlay;
    std::int32_t viewStart = 0;
    RoiGate gate;
    Samples samples;  // of the picked column, from the snapshot store
    ReadoutTexts readout;
};

class QuarnEngine {
public:
    QuarnEngine(QuarnSite& site, Work work);

    Work WorkingMode() const { return work_; }
    // What a control window starts with: no image, not initialised, not scanning, not
    // Dirty, no snapshots, the filter off, not normalised, idle, no markers or picked
    // column. The geometry, texts, colour mode, gain and region of interest stay.
    void Reset();
    // The image and its stores go with the window, and with them the A-scan window, a
    // mode under way and everything that reads them: not initialised, not scanning.
    void DropImage();
    bool Initialized() const { return initialized_; }
    bool Dirty() const { return dirty_; }
    bool Scanning() const { return scanning_; }
    const WeldGeometry& Geometry() const { return header_.geometry; }
    float ScanWidth() const { return scanWidth_; }
    std::int32_t RangePoints() const { return header_.rangePoints; }
    bool RFMode() const { return header_.rfMode; }
    std::int16_t CurveMode() const { return header_.curveMode; }
    const Curve& CurvePoints() const { return header_.curve; }
    // Texts, instrument values and colour mode saved with the scan.
    WeldScanHeader& Header() { return header_; }
    const WeldScanHeader& Header() const { return header_; }

    const WeldImage& Image() const { return image_; }
    const WeldLayout& Layout() const { return image_.Layout(); }
    platform::gfx::Rect Frame() const;
    // The colour table as the image shows it (filter applied).
    const platform::gfx::Palette& ShownPalette() const { return shown_; }
    // The colour table of the colour mode, before the filter: the filter strip's.
    const platform::gfx::Palette& ModePalette() const { return palette_; }
    std::int16_t ColorMode() const { return header_.colorMode; }
    // The colour mode whose table is in use: a mode outside 0 to 3 keeps the one before.
    std::int16_t PaletteMode() const { return paletteMode_; }
    void SetColorMode(std::int16_t mode);

    // Acquisition.
    [[nodiscard]] bool Initialize();
    void StartScan();
    void SetAScan(float position, std::span<const std::int16_t> signal);
    void StopScan();
    std::int32_t LastColumn() const { return lastColumn_; }
    // The probe's mark shows once an A-scan of the scan under way has been placed.
    bool ProbeMarked() const { return probeMarked_; }
    [[nodiscard]] bool Save(const std::filesystem::path& path, Mode08 mode08) const;
    // False only when the file could not be loaded: a load that a handler of its own
    // events superseded answers whether the handler's load left a scan loaded.
    [[nodiscard]] bool Load(const std::filesystem::path& path, Mode08 mode08);

    // View.
    std::int32_t ViewStart() const { return viewStart_; }
    void ScrollTo(std::int32_t position);
    void OnHScroll(std::int32_t code);
    bool ButtonsVisible() const { return buttonsVisible_; }
    bool LeftEnabled() const { return viewStart_ > 0; }
    bool RightEnabled() const { return viewStart_ < Layout().width - kViewWidth; }

    // Measurements and interaction (post-processing, loaded).
    Mode InteractionMode() const { return mode_; }
    const Overlay& Markers() const { return rendering_ ? rendering_->shown.overlay : overlay_; }
    // The markers drawn into the image, also while the host hears of a snapshot.
    const Overlay& ImageMarkers() const { return overlay_; }
    void StartMeasurement(std::int32_t measMode);
    // The members that raise events answer whether their caller may go on: false once
    // an event's answer ended the call (the control let go, its window or scan gone, or
    // the record it works on removed).
    [[nodiscard]] bool ClearMeasurement(std::int32_t clearMode);
    float GetMeasMarker(std::int32_t measMode, std::int32_t markerColor) const;
    [[nodiscard]] bool RestoreAScan();
    void StopAScanRestore();
    [[nodiscard]] bool StartGainChange();
    void StopGainChange();
    void SetTmpGainChange(float dB);
    float GainChange() const { return rendering_ ? rendering_->shown.gainChange : gainChange_; }
    void StartFiltering();
    // Both false when FilterChanged's answer ends the step (the window ended, the control
    // released, the scan replaced): the caller goes no further.
    [[nodiscard]] bool StopFiltering() { return FilterOff(); }
    [[nodiscard]] bool FilterLevelChanged(std::int32_t level) { return FilterTo(level); }
    std::int32_t FilterLevel() const { return rendering_ ? rendering_->shown.filterLevel : filterLevel_; }
    float FiltLevel() const {
        if (!initialized_ || work_ != Work::PostProcessing) return -20.0f;
        return rendering_ ? rendering_->filtLevel : filtLevel_;
    }
    bool Normalized() const { return rendering_ ? rendering_->shown.normalized : normalized_; }
    void SetNormalized(bool on);
    bool HasDac() const { return header_.curveMode != 0; }
    bool AScanOpen() const { return aScanOpen_; }
    bool LabelOpen() const { return labelOpen_; }

    // Mouse and keys in client coordinates.
    [[nodiscard]] bool OnMouseMove(int x, int y);
    [[nodiscard]] bool OnLButtonUp(int x, int y);
    void OnRButtonUp();
    void OnKillFocus() { OnRButtonUp(); }
    const platform::gfx::Rect& Confinement() const { return confinement_; }

    // Region of interest.
    [[nodiscard]] bool StartROI();
    [[nodiscard]] bool StopROI();
    bool ROIState() const { return rendering_ ? rendering_->roiState : roiState_; }
    const RoiGate& Gate() const { return gate_; }
    BeamRange GateBeamRange() const { return range_; }
    std::int32_t Threshold() const { return thresholdLevel_; }

    // Snapshots, numbered from 1.
    // Counted up whenever a scan goes (released, or its window's end).
    std::uint64_t Scans() const { return scans_; }
    std::int16_t SnapshotsCount() const { return static_cast<std::int16_t>(snapshots_.size()); }
    const SnapshotRecord& Snapshot(int index) const { return snapshots_[static_cast<std::size_t>(index - 1)]; }
    [[nodiscard]] bool AddSnapshot();
    [[nodiscard]] bool DeleteSnapshot(std::int32_t index);
    void RestoreSnapshot(std::int32_t index);
    // Renders the current state (0) or a snapshot, has `draw` make the pictures of it,
    // then tells the host its values; false for an index out of range. While the host
    // hears of them the analysis getters read the snapshot's values, until the call ends
    // or a change comes first; the live state stays as it is. False too once an event's
    // answer ends the call or its handler deleted the snapshot.
    [[nodiscard]] bool GetSnapshot(std::int32_t index, const std::function<void(const RenderedSnapshot&)>& draw);

private:
    bool FilterTo(std::int32_t level);
    // StopFiltering: nothing to switch off without a scan.
    bool FilterOff();
    // The picture of a member stopped by its record's removal, from the state it stopped in.
    void DrawStopped();
    // What the user's end of a mode always does, whatever a handler of its events
    // changed: the mode over and the cursor free. A pick's A-scan window and label close
    // before its end's AScanClosed (CloseAScanAndLabel), so no handler finds them open;
    // it can bring back only windows of its own. Nothing when the handler started a mode
    // of its own since `starts` (that mode holds the cursor and its windows), nor is it
    // called once the scan, the window or the control went (their ends did all of it).
    void EndMode(std::uint64_t starts);
    void StartMode(Mode mode);
    void ReleaseImage();
    void BuildWeldImage();
    void ComposeImage(bool rebuild);
    // False once an event's answer ended the hearing: the caller goes no further.
    [[nodiscard]] bool ResetAnalysis();
    void ApplyGainToColumns(float dB);
    void SetGate(const RoiGate& gate);
    // Closes the A-scan window and, with `labelToo`, the label; then AScanClosed.
    [[nodiscard]] bool CloseAScanAndLabel(bool labelToo = true);
    // The same without the event: the image going.
    void CloseWindows(bool labelToo);
    // Where a pick's start leaves its member: the A-scan window open and the mode to
    // start, or ended here with its caller going on, or stopped: an event's answer ended
    // the call, or its handler started a mode of its own, which stays.
    enum class Begun { Open, Ended, Stopped };
    [[nodiscard]] Begun BeginPick(bool closeLabel, bool filterOff);
    Samples ColumnSamples(std::int32_t column) const;
    // Shows a column's samples (or none) in the A-scan window.
    void ShowAScan(Samples samples);
    // Not while a load is under way: the analysis members then find no scan to work on,
    // neither the one being released nor the one not yet shown.
    bool Loaded() const { return work_ == Work::PostProcessing && initialized_ && !loading_ && image_.Built(); }
    void Redraw() { site_.Changed(); }
    void UpdatePalette();
    // Whether the snapshot numbered `serial` is still kept.
    bool SnapshotKept(std::uint64_t serial) const;

    QuarnSite& site_;
    Work work_;
    WeldScanHeader header_;
    float scanWidth_ = 0.0f;
    bool initialized_ = false;
    bool loading_ = false;
    bool dirty_ = false;
    bool scanning_ = false;
    bool probeMarked_ = false;
    bool buttonsWereVisible_ = false;
    bool buttonsVisible_ = false;
    std::int32_t lastColumn_ = -1;
    // Counted up whenever the image goes (any scan released): the shell's work life.
    std::uint64_t scans_ = 0;
    // The rule: a member stops after an event only when what its next steps work on is
    // gone: the control (released), its window (ended), its scan (replaced or let go), or
    // the record the step works on (a measure, marker or snapshot the handler removed);
    // where the handler started a mode of its own, that mode stays. After any other
    // change the member runs its remaining steps on the state as it now stands, raising
    // every event in its order, and its picture shows that state. The user's end of a
    // mode always completes, closing what the mode opened.
    // Gone here: the control or window (the event's own answer, or drops_), the scan
    // (scans_: a load, an Initialize, the window's end), the snapshot a restore or a
    // snapshot's rendering works on (deleted), the A-scan window a pick opened (closed);
    // a pick's start gives way to a mode the handler started.
    // Counted up whenever the window's end drops the image.
    std::uint64_t drops_ = 0;
    // Counted up whenever a load completes.
    std::uint64_t loads_ = 0;
    // The first step of a member once it knows it will change something: it ends the
    // hearing of a snapshot's values.
    void Change();
    // Raises a host's event through `event` and answers whether the member that raised it
    // may go on: the event's own answer kept the control and the window it was raised
    // for, the window did not end and the scan is still the one it began with.
    template <class F>
    [[nodiscard]] bool Raise(F&& event) {
        const std::uint64_t drops = drops_;
        const std::uint64_t scans = scans_;
        const bool kept = std::forward<F>(event)();
        return kept && drops_ == drops && scans_ == scans;
    }
    WeldImage image_;
    platform::gfx::Palette palette_{};
    platform::gfx::Palette shown_{};
    std::int16_t paletteMode_ = 0;
    std::int32_t viewStart_ = 0;

    Mode mode_ = Mode::Idle;
    // Counted up whenever a mode starts.
    std::uint64_t modeStarts_ = 0;
    // Counted up whenever the A-scan window opens.
    std::uint64_t aScanOpens_ = 0;
    platform::gfx::Rect confinement_;
    int clicks_ = 0;
    Overlay overlay_;
    std::int32_t filterLevel_ = kFilterOff;
    float filtLevel_ = -20.0f;
    float gainChange_ = 0.0f;
    bool gainRequest_ = false;
    bool normalized_ = false;
    bool aScanOpen_ = false;
    bool labelOpen_ = false;
    std::vector<std::uint16_t> drawn_;  // what the A-scan window shows

    RoiGate gate_;
    BeamRange range_;
    std::int32_t thresholdLevel_ = 102;
    bool roiState_ = false;

    std::vector<SnapshotRecord> snapshots_;
    std::uint64_t snapshotSerials_ = 0;
    // The layout the markers were placed on, kept while a load's reset lets the image go
    // before it unsets them.
    WeldLayout markerLayout_;

    // What the analysis getters read while GetSnapshot's events are heard.
    struct Rendering {
        std::uint64_t id;
        SnapshotRecord shown;
        float filtLevel;
        bool roiState;
    };
    std::optional<Rendering> rendering_;
    std::uint64_t renderings_ = 0;
};

}  // namespace controls::weld
