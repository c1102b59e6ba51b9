// The TOFD post-processing engine: a reopened TOFD scan with its geometry (zero line,
// depths), zoom, processing (gain, straightening, lateral-wave removal, linearisation),
// measurements, snapshots and grey settings. Plain C++; the shell fires the events.
//   TofdPPEngine e(events);  if (e.Load(path, Mode08::No) == 0) e.Linearize();
//   e.SetZoom(1);  e.ScrollRows(30);  e.AddSnapshot();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "controls/scanimage/tofdpp/engine/TofdLabels.h"
#include "controls/scanimage/tofdpp/engine/TofdSignal.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

// What the engine tells its control; the control turns each into its event. Each event
// answers whether the control, its window and its scan are the ones it raised it for (a
// handler may end the window, release the control or load a scan).
class TofdPPEvents {
public:
    virtual ~TofdPPEvents() = default;
    [[nodiscard]] virtual bool CanMeasureLength(bool) { return true; }
    [[nodiscard]] virtual bool MeasCountChanged() { return true; }
    [[nodiscard]] virtual bool LatWave() { return true; }
    [[nodiscard]] virtual bool StraightChange() { return true; }
    [[nodiscard]] virtual bool SnapCountChange() { return true; }
    [[nodiscard]] virtual bool GainChangeEvent() { return true; }
    [[nodiscard]] virtual bool SnapshotRestored(bool /*linearized*/, bool /*straightened*/, bool /*lateral*/,
                                                bool /*paramsOk*/) {
        return true;
    }
    // The engine needs the A-scan popup closed, as the control's StopAScanRecovery closes
    // it (AScanClosed when a popup was open), as a step of the member.
    [[nodiscard]] virtual bool CloseAScanRecovery() { return true; }
    // Whether CloseAScanRecovery has a window or a recovery's column to close.
    virtual bool RecoveryOpen() const { return false; }
    // A processing step rendered the image its event announces: the control shows it
    // (the popup column again, the view) before that event, where a host may read it.
    virtual void ShowProcessed() {}
    // Its halves, for a step whose event comes between rendering and redrawing: the
    // popup shows its column again; the view shows the rendered image.
    virtual void ShowPopupColumn() {}
    virtual void ShowImage() {}
    // A vertical scroll moved the popup band: the popup takes it.
    virtual void PopupBandMoved() {}
    // The gain setter applied a gain: the control is marked modified.
    virtual void GainApplied() {}
};

// One measurement: a height (Column ≥ 0, both ends in it) or a length (Column −1).
// Samples on the time image; rows 0..399 of the depth image when made linearised.
struct TofdMeasRecord {
    std::int16_t column = -1;
    std::int32_t col1 = 0, sample1 = 0, col2 = 0, sample2 = 0;
    platform::gfx::Rect labelRect{};
    bool operator==(const TofdMeasRecord&) const = default;
};

struct PickedWindow {
    TofdWindow window;
    std::int32_t reference = -1;
    bool operator==(const PickedWindow&) const = default;
};

struct SnapshotRecord {
    bool operator==(const SnapshotRecord&) const = default;
    std::vector<TofdMeasRecord> measurements;
    std::int32_t firstColumn = 0;
    float gain = 0.0f;
    std::int32_t ascanColumn = -1;
    bool linearized = false, latRemoved = false, straightened = false;
    PickedWindow lateral, picked;
    float velocity = 0.0f, probeDelay = 0.0f, base = 0.0f;
    std::int32_t zeroSample = 0;
    std::int32_t zoom = 0;
    double viewTopTime = 0.0;
    bool detailMode = false;
};

// Which samples the A-scan popup draws and the band it highlights.
struct PopupBand {
    std::int16_t width = 0, start = 0, firstSample = 0, sampleCount = 0;
    bool operator==(const PopupBand&) const = default;
};

inline constexpr int kMaxMeasurements = 10;
inline constexpr int kMaxSnapshots = 10;
// The 400 × 400 image area of the control (and of its view picture).
inline constexpr platform::gfx::Rect kImageArea{15, 21, 415, 421};

// Module-wide: every post-processing TOFD control shares it.
bool& PopupDetailMode();

class TofdPPEngine {
public:
    explicit TofdPPEngine(TofdPPEvents& events);
    ~TofdPPEngine();

    // What a member that raises events did: done, refused (nothing to do, or not
    // possible), or stopped after an event whose handler took away what it works on; the
    // caller then goes no further either.
    enum class Step { Done, Refused, Stopped };

    // The rule: a member stops after an event only when what its next steps work on is
    // gone: the control (released), its window (ended), its scan (replaced or let go), or
    // the record the step works on (a measure, marker or snapshot the handler removed);
    // where the handler started a mode of its own, that mode stays. After any other
    // change the member runs its remaining steps on the state as it now stands, raising
    // every event in its order, and its picture shows that state. The user's end of a
    // mode always completes, closing what the mode opened.
    //   Gone here: the scan with a load, a release or the window's end (Scans); a
    //   measurement with ClearLast, ClearAll, the clear of a zoom, a linearisation, new
    //   parameters or a flip, or the list a snapshot brings back; a snapshot with
    //   DeleteSnapshot, a load or a flip. A flip reverses the columns of the same scan.
    // Counted up whenever a scan goes: the control's work, which its events compare.
    std::uint64_t Scans() const { return scans_; }
    // Raises an event through `event` and answers whether the member that raised it may
    // go on: the event's own answer (the control, its window and the scan are the same)
    // and the record the running member works on (Working) still there. A false answer
    // of the event's may come from a control already gone: nothing is touched then. A
    // member stopped for its record shows the state the handler left.
    template <class F>
    [[nodiscard]] bool Raise(F&& event) {
        return Raise(std::forward<F>(event), [] {});
    }
    // `stopped` first brings the state in line with what the handler left.
    template <class F, class G>
    [[nodiscard]] bool Raise(F&& event, G&& stopped) {
        // The handler's own calls work on their own records, not on this member's.
        std::function<bool()> work = std::exchange(work_, nullptr);
        const std::uint64_t scan = scans_;
        if (!std::forward<F>(event)() || scans_ != scan) return false;
        work_ = std::move(work);
        if (!work_ || work_()) return true;
        work_ = nullptr;
        std::forward<G>(stopped)();
        ShowState();
        return false;
    }
    // The member about to run works on what `kept` tells is still there (its mode, its
    // record): Raise stops it once a handler took that away. WorkDone at its end; a stop
    // clears it.
    void WorkOn(std::function<bool()> kept) { work_ = std::move(kept); }
    void WorkDone() { work_ = nullptr; }
    // Records and their identities: a member holds the identity of the record it works on.
    std::uint64_t MeasurementId(std::size_t index) const { return measIds_.at(index); }
    bool HasMeasurement(std::uint64_t id) const;
    bool HasSnapshot(std::uint64_t id) const;

    // −1 failed (nothing loaded afterwards), 0 loaded with depths, 1 loaded without a
    // usable zero line or depth scale; a load a handler of its events made in its place
    // answers for the scan it left (Loaded). A file whose header reads brings its header
    // and colour table and drops rectification, linearisation and the measurements, also
    // when its columns then fail. Open and then PlaceZeroLine.
    [[nodiscard]] std::int16_t Load(const std::filesystem::path& path, Mode08 mode08);
    // Releases the scan held (Release) and reads the file up to its image at zoom 0;
    // Refused when nothing is loaded afterwards.
    [[nodiscard]] Step Open(const std::filesystem::path& path, Mode08 mode08);
    // The zero line of the scan just opened, announced by CanMeasureLength when it lies
    // within the window; the result as Load gives it (Loaded once that scan is gone).
    std::int16_t PlaceZeroLine();
    // What a load answers for the scan loaded now: −1 none, 0 with depths, 1 without.
    std::int16_t Loaded() const { return !loaded_ ? -1 : depthValid_ ? 0 : 1; }
    // Every load starts here: nothing loaded, no columns, shifts, image, snapshots
    // (SnapCountChange) or zero line, and nothing derived from the scan before. False:
    // the event's handler brought or released a scan, ended the window or released the
    // control; any other change of the handler's stands and the load goes on.
    [[nodiscard]] bool Release();
    bool IsLoaded() const { return loaded_; }
    // What a control window starts with: nothing loaded, no columns, image or shifts,
    // no zero line or depth scale, no measurements or snapshots. The header, geometry,
    // view and display settings stay as they are.
    void Reset();
    // The columns, shifts and image go with the control's window, and the loaded scan
    // with them, so that nothing reads the freed stores before the next window.
    void DropImage();
    const TofdScanHeader& Header() const { return header_; }
    // The gain and comment character set a host stored with the control; the next
    // file loaded replaces both.
    void SetStoredValues(float gain, std::int32_t commentsCharset);

    // Geometry.
    float Base() const { return base_; }
    float USVelocity() const { return velocity_; }
    float ProbeDelay() const { return probeDelay_; }
    std::int32_t RangePoints() const { return header_.rangePoints; }
    std::int32_t Columns() const { return static_cast<std::int32_t>(working_.size()); }
    double TimeSpan() const { return timeSpan_; }
    double StartTime() const { return startTime_; }
    double EndTime() const { return startTime_ + timeSpan_; }
    std::int32_t LateralSample() const { return lateralSample_; }
    std::int32_t LateralRow() const { return lateralRow_; }
    bool DepthValid() const { return depthValid_; }
    double DepthTop() const { return depthTop_; }
    double DepthBottom() const { return depthBottom_; }
    double DepthAtRow(std::int32_t row) const;
    // −1 nothing loaded, 0 depths valid, 1 the zero line lies beyond the window.
    std::int16_t CheckGeometry();
    // `zeroLinePick`: the probe delay follows from the picked zero line instead.
    [[nodiscard]] Step SetParams(float base, float velocity, float probeDelay, bool zeroLinePick = false);
    // The zero line picked at image row `row`: 0 applied, 1 refused, 2 a negative
    // probe delay (undone); nothing when an event on the way stopped it. The probe
    // separation and velocity are the ones in force after the cleared count's handler.
    [[nodiscard]] std::optional<std::int16_t> PickZeroLine(std::int32_t row);
    // The rule of CanMeasureLength.
    bool CanMeasure() const;
    float PositionOf(std::int32_t column) const;  // scan position of a column

    // View.
    std::int32_t FirstColumn() const { return first_; }
    double ViewStartUnits() const;
    bool ScrollColumns(std::int32_t d);
    // The arrows' states as the load and the last move of the view left them.
    bool LeftEnabled() const { return leftEnabled_; }
    bool RightEnabled() const { return rightEnabled_; }
    bool ScrollButtonsShown() const { return buttonsShown_; }
    const ColumnLayout& Layout() const { return layout_; }

    std::int16_t MaxZoom() const { return loaded_ ? maxZoom_ : 0; }
    std::int16_t ZoomIndex() const { return loaded_ ? zoom_ : 0; }
    std::int16_t GetZoomPercent(std::int16_t zoom) const;
    // False: its event's handler took away what it works on (the scan, the window, the control).
    [[nodiscard]] bool SetZoom(std::int32_t zoom);
    std::int32_t Rows() const { return rows_; }
    std::int32_t TopRow() const { return topRow_; }
    double ViewTopTime() const { return viewTopTime_; }
    double ViewTimeSpan() const { return viewTimeSpan_; }
    // False when the view did not move, or its event stopped the member.
    [[nodiscard]] bool ScrollRows(std::int32_t d);
    bool UpEnabled() const { return topRow_ != 0; }
    bool DownEnabled() const { return topRow_ != rows_ - kImageRows; }
    bool VerticalButtonsShown() const { return loaded_ && zoom_ != 0 && !linearized_; }
    const PopupBand& Band() const { return band_; }
    // Steps of the control's members: the band follows the A-scan window they close or
    // the detail mode they keep.
    void ResetPopupBand();  // detail mode off, band by the rule
    void SetDetailMode(bool on);  // kept only while zoomed; band by the rule
    void ToggleDetailMode();  // the user's double click in the A-scan window

    // Row ↔ sample at the current Rows.
    std::int32_t SampleOfRow(std::int32_t row) const;
    std::int32_t RowOfSample(std::int32_t sample) const;

    // Processing.
    bool LatRemoved() const { return latRemoved_; }
    bool Straightened() const { return straightened_; }
    bool Linearized() const { return linearized_; }
    float GainChange() const { return gain_; }
    // False when not applied (nothing loaded, linearised, outside −6..6 dB).
    bool SetGain(float db);
    // The last click of a straightening pick; Refused when nothing aligned.
    [[nodiscard]] Step StraightenPick(const TofdWindow& rows, std::int32_t reference);
    // The last click of a lateral-wave pick. Removed: the caller announces the removal
    // (AnnounceLatWave) once its mode has ended. Stopped: the handler of an event on the
    // way took away what it works on (the scan, the window, the control), and keeps what
    // it did.
    enum class LateralPicked { Removed, NothingAligned, Stopped };
    [[nodiscard]] LateralPicked LateralPick(const TofdWindow& rows, std::int32_t reference);
    [[nodiscard]] bool AnnounceLatWave() { return Raise([this] { return events_.LatWave(); }); }
    // These answer whether the caller may go on, as the events they raise do.
    [[nodiscard]] bool RestoreLateralWave();
    [[nodiscard]] bool UndoStraightening();
    [[nodiscard]] Step Linearize();
    [[nodiscard]] bool UnLinearize();
    const std::vector<std::int16_t>& Shifts() const { return shifts_; }
    const PickedWindow& Picked() const { return picked_; }
    const PickedWindow& Lateral() const { return lateral_; }

    // Measurements.
    const std::vector<TofdMeasRecord>& Measurements() const { return meas_; }
    // The identity of the last measurement recorded (0 with none).
    std::uint64_t LastMeasurementId() const { return measIds_.empty() ? 0 : measIds_.back(); }
    std::int16_t MeasCount() const { return static_cast<std::int16_t>(meas_.size()); }
    // Rows r1, r2 at column; false (nothing recorded) for equal rows or a full list.
    // The caller announces the new count (AnnounceMeasCount) once its mode has ended.
    bool RecordHeight(std::int32_t column, std::int32_t r1, std::int32_t r2);
    bool RecordLength(std::int32_t col1, std::int32_t sample1, std::int32_t col2, std::int32_t sample2);
    [[nodiscard]] bool AnnounceMeasCount() { return Raise([this] { return events_.MeasCountChanged(); }); }
    // False when there was no measurement to clear, or its event stopped the member.
    [[nodiscard]] bool ClearLast();
    // Refused when there was no measurement to clear.
    [[nodiscard]] Step ClearAll();
    [[nodiscard]] bool DeleteMeasurement(std::size_t index);
    // Label sizes come from the control's font; a default keeps the engine usable alone.
    void SetLabelMeasure(std::function<LabelSize(int number)> measure) { labelMeasure_ = std::move(measure); }
    void LayoutLabels();
    // View position of a measurement end.
    SegmentPoint ViewPoint(std::int32_t column, std::int32_t sample) const;

    // Snapshots.
    std::int16_t SnapCount() const { return static_cast<std::int16_t>(snaps_.size()); }
    const std::vector<SnapshotRecord>& Snapshots() const { return snaps_; }
    std::vector<SnapshotRecord>& Snapshots() { return snaps_; }
    [[nodiscard]] bool AddSnapshot(std::int32_t ascanColumn);
    [[nodiscard]] bool DeleteSnapshot(std::int32_t index);
    // `popup` gets the record's A-scan column between the rebuild and the last events and
    // answers whether the restore may go on. `zeroLinePick`: the zero-line pick runs, so
    // the probe delay follows from the record's zero sample, as SetParams has it.
    // False when an event on the way stopped it.
    [[nodiscard]] bool RestoreSnapshot(std::int32_t index, bool zeroLinePick,
                                       const std::function<bool(std::int32_t)>& popup);

    // Display.
    std::int16_t TOFDLogic() const { return logic_; }
    std::int16_t TOFDRange() const { return range_; }
    const GreyThresholds& Thresholds() const { return thresholds_; }
    // Stores the range and its thresholds; ApplyRange then shows the loaded scan in them
    // (linearised again on the depth image). False: an event of the new linearisation
    // stopped it.
    void SetTOFDRange(std::int16_t range);
    [[nodiscard]] bool ApplyRange();
    void SetTOFDLogic(std::int16_t logic);
    // 0 grey, any other the colour table; a host may choose 0 or 1 only.
    std::uint16_t ColorMode() const { return colorMode_; }
    bool SetColorMode(std::int32_t mode);
    bool Rectified() const { return rectified_; }
    void SetRectified(bool on);
    const platform::gfx::Palette& Palette() const { return palette_; }
    // Reverses the columns; the state of a freshly loaded file otherwise. What a handler
    // of its events brought back meanwhile (processing, measurements) is reversed with
    // them. False when nothing is loaded or an event on the way stopped it.
    [[nodiscard]] bool Flip();

    // Data and image.
    const std::vector<AScanSlot>& Working() const { return working_; }
    // Whether `column` is a column of the scan whose working A-scan holds data.
    bool HasData(std::int32_t column) const {
        return column >= 0 && column < Columns() && working_[static_cast<std::size_t>(column)].Present();
    }
    const std::vector<AScanSlot>& Untouched() const { return untouched_; }
    std::vector<AScanSlot>& Third() { return third_; }
    const std::vector<AScanSlot>& Third() const { return third_; }
    const platform::gfx::IndexedCanvas& Image() const { return image_; }
    // The 400 × 400 visible part.
    platform::gfx::IndexedImage ViewImage() const;
    const std::vector<std::int16_t>& RowTable() const { return rowTable_; }
    const std::vector<std::int32_t>& Groups() const { return groups_; }

private:
    // The zero line's geometry (as CheckGeometry; nothing without a zero line), unless
    // the handler of its CanMeasureLength stopped the member (kept false).
    struct ZeroLineFound {
        std::optional<std::int16_t> geometry;
        bool kept = true;
    };
    [[nodiscard]] ZeroLineFound FindLateralSample();
    // SetParams with the separation and velocity `given`, or those in force after the
    // cleared count's event (the zero-line pick's).
    [[nodiscard]] Step ApplyParams(std::optional<std::pair<float, float>> given, float probeDelay, bool zeroLinePick);
    // The columns, rows and image as the state says, shown: a stopped member's last step.
    void ShowState();
    // What a snapshot records of the state.
    SnapshotRecord Record(std::int32_t ascanColumn) const;
    // The record the running member works on: false once the handler removed it.
    // Cleared while a handler runs and when the member ends.
    std::function<bool()> work_;
    std::uint64_t nextId_ = 0;
    std::uint64_t NewId() { return ++nextId_; }
    void SetMeasurements(std::vector<TofdMeasRecord> list);
    void ClearSnapshots();
    // Reverses every column-indexed part of the state around the scan's middle.
    void MirrorColumns();
    void BuildRowTable();
    void Render();
    [[nodiscard]] Step Align(const TofdWindow& rows, std::int32_t reference);
    bool PrepareImage(std::int32_t rows);
    void RenderTime(const std::vector<AScanSlot>& slots);
    void RenderDepth(const std::vector<AScanSlot>& slots);
    void RebuildPalette();
    void SetRowsForZoom();
    [[nodiscard]] bool ApplyZoom(std::int32_t zoom, bool announce);
    void ApplyBandRule();
    void ArrowsFollowView();
    [[nodiscard]] bool ClearMeasurements();
    void Rebuild();  // working from untouched: gain, shifts, subtraction
    SampleWindow SamplesOf(const TofdWindow& w) const;

    TofdPPEvents& events_;
    bool loaded_ = false;
    // Counted up whenever a scan goes: a load compares it to tell whether the scan it
    // opened is still the one loaded.
    std::uint64_t scans_ = 0;
    TofdScanHeader header_{};
    ColumnLayout layout_{};
    bool buttonsShown_ = false, leftEnabled_ = false, rightEnabled_ = false;
    float base_ = 0.0f, velocity_ = 0.0f, probeDelay_ = 0.0f;
    double timeSpan_ = 0.0, startTime_ = 0.0;
    std::int32_t lateralSample_ = -1, lateralRow_ = -1;
    bool depthValid_ = false;
    double depthTop_ = 0.0, depthBottom_ = 0.0;

    std::int32_t first_ = 0;
    std::int16_t maxZoom_ = 0, zoom_ = 0;
    std::int32_t rows_ = kImageRows, topRow_ = 0;
    double viewTopTime_ = 0.0, viewTimeSpan_ = 0.0;
    PopupBand band_{};
    std::vector<std::int16_t> rowTable_;
    std::vector<std::int32_t> groups_;

    bool latRemoved_ = false, straightened_ = false, linearized_ = false;
    float gain_ = 0.0f;
    std::vector<std::int16_t> shifts_;
    PickedWindow picked_, lateral_;

    std::vector<TofdMeasRecord> meas_;
    std::vector<std::uint64_t> measIds_;
    std::function<LabelSize(int)> labelMeasure_;
    std::vector<SnapshotRecord> snaps_;
    std::vector<std::uint64_t> snapIds_;

    std::int16_t logic_ = 0, range_ = 0;
    std::uint16_t colorMode_ = 0;
    bool rectified_ = false;
    GreyThresholds thresholds_{};
    platform::gfx::Palette palette_{};

    std::vector<AScanSlot> working_, untouched_, third_;
    platform::gfx::IndexedCanvas image_;
};

// The time image from the columns: a sample a row through `rowTable`, or two rows a
// group; the image's height is the row count.
void RenderTimeImage(const std::vector<AScanSlot>& columns, platform::gfx::IndexedCanvas& image,
                     std::span<const std::int16_t> rowTable, std::span<const std::int32_t> groups,
                     const GreyThresholds& thresholds);
// The 400-row depth image from the columns.
void RenderDepthImage(const std::vector<AScanSlot>& columns, platform::gfx::IndexedCanvas& image, const DepthGeometry& g,
                      const GreyThresholds& thresholds);

}  // namespace controls::scanimage
