// The map post-processing engine: a reopened map scan's columns, image and colour
// tables, the gain, filter, normalisation and region the operator set, the measures
// and the kept snapshots. The control around it owns the windows and the events.
//   FMapPPEngine e;  if (e.Load(path, Mode08::No) == LoadError::None) e.Start();
//   e.SetGain(3.0f);  e.AddSnapshot(e.LiveState(e.View().ViewStart(), -1));
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/mappp/engine/MapMeasures.h"
#include "controls/scanimage/mappp/engine/MapPostRender.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

class MapPostScan;

// One kept state of the operator's work.
struct MapSnapshot {
    std::array<MeasRecord, kMaxMeasures> measures{};
    std::int32_t count = 0;
    std::int32_t firstColumn = 0;
    float gain = 0.0f;
    std::int32_t filterLevel = 255;
    std::int32_t ascanColumn = -1;
    bool normalised = false;
    float filterDb = -100.0f;
    MapRoi roi;
    bool operator==(const MapSnapshot&) const = default;
};

class FMapPPEngine {
public:
    static constexpr int kMaxSnapshots = 10;

    FMapPPEngine();
    ~FMapPPEngine();

    // --- The file ---
    // Reads the file and takes its data; the scan counts as loaded only after Start.
    // A file whose header reads drops the work on the previous scan (measures,
    // snapshots, filter, normalisation) and brings its header and colour table even
    // when its columns then fail; one that fails before leaves everything as it was.
    // A ColorMode outside 0..3 leaves the colour table as it was.
    [[nodiscard]] LoadError Load(const std::filesystem::path& path, Mode08 mode08);
    // Load in the steps a host hears between: Read takes the file and, once its header
    // reads, its header with the previous work (measures, snapshots, normalisation)
    // dropped; TakeColours its colour table with the filter off; TakeButtons the arrows
    // its length asks for, when its columns read too; TakeColumns its view and columns,
    // when they read, at 0 dB.
    [[nodiscard]] LoadError Read(const std::filesystem::path& path, Mode08 mode08);
    void TakeColours();
    void TakeButtons();
    void TakeColumns();
    // Counts up with every scan released or read: a load sees whether a handler loaded another.
    std::uint64_t Scans() const { return scans_; }
    // As a new window finds it: nothing loaded, no columns, measures or snapshots, the
    // filter off, ColorMode 0 and its table, the arrows hidden and disabled.
    void Reset();
    // The errors found after the header was read.
    static bool HeaderRead(LoadError e) { return e == LoadError::None || e == LoadError::OutOfRange || e == LoadError::Decompress; }
    // Gain back to 0, the image rendered, the scan loaded.
    void Start();
    void Unload() { loaded_ = false; }
    // Drops the columns and images, and the view over them but not its arrows.
    void Release();
    bool IsLoaded() const { return loaded_; }
    // The rule: a member stops after an event only when what its next steps work on is
    // gone: the control (released), its window (ended), its scan (replaced or let go), or
    // the record the step works on (a measure, marker or snapshot the handler removed);
    // where the handler started a mode of its own, that mode stays. After any other
    // change the member runs its remaining steps on the state as it now stands, raising
    // every event in its order, and its picture shows that state. The user's end of a
    // mode always completes, closing what the mode opened.
    //   Gone here: the scan (Scans), a stored measure (MeasureId, HoldsMeasure), a kept
    //   snapshot (SnapshotId, SnapshotNumber); the control and its window are the shell's.
    const MapScanHeader& Header() const { return header_; }
    void SetCommentsCharset(std::int32_t charset) { header_.common.commentsCharset = charset; }
    bool HasDAC() const { return header_.curveMode != 0; }
    bool Inches() const { return header_.common.measUnit != 0; }
    std::int32_t Columns() const { return view_.Layout().columns; }
    MapScale Scale() const;
    ReadoutFile File() const;
    LiveView& View() { return view_; }
    const LiveView& View() const { return view_; }

    // --- Columns and images ---
    const std::vector<AScanSlot>& Working() const { return working_; }
    const std::vector<AScanSlot>& Untouched() const { return untouched_; }
    const std::vector<AScanSlot>& Third() const { return scratch_; }
    const MapImage& Image() const { return image_; }
    const MapImage& SnapshotImage() const { return snapImage_; }
    const platform::gfx::Palette& Master() const { return master_; }
    const platform::gfx::Palette& WorkingPalette() const { return palette_; }
    const platform::gfx::Palette& PicturePalette() const { return picturePalette_; }
    // Renders the working columns with the normalisation and region in force.
    void RenderImage();
    // Mirrors the untouched columns into the working ones, renders, and keeps the
    // result as the new untouched columns.
    void FlipColumns();

    // --- Settings ---
    std::int32_t ColorMode() const { return colorMode_; }
    // False (nothing changed) outside 0..3; a mode equal to the one held rebuilds the same
    // tables and changes nothing.
    bool SetColorMode(std::int32_t mode);
    float Gain() const { return gain_; }
    // False (refused) without a scan or outside ±6 dB. The gain in force is taken again.
    // The image is not rendered.
    bool SetGain(float db);
    std::int32_t FilterLevel() const { return filterLevel_; }
    float FilterDb() const { return filterDb_; }
    void SetFilterLevel(int level);
    void ResetFilter();
    bool Normalised() const { return normalise_; }
    // False (nothing changed) without a scan, without a curve or when already so; renders.
    bool SetNormalise(bool on);
    // Normalisation off, rendered.
    void ClearNormalise();
    const MapRoi& Roi() const { return roi_; }
    bool RoiState() const { return roiState_; }
    void SetRoi(const MapRoi& roi);
    // The region back to the whole A-scan, rendered.
    void ClearRoi();

    // --- Measures ---
    std::int32_t MeasureCount() const { return measCount_; }
    const MeasRecord& Measure(int i) const { return measures_[static_cast<std::size_t>(i)]; }
    // Each stored measure's own number, never given twice: a measure removed, or replaced
    // by a restore's other list, is held no more.
    std::uint64_t MeasureId(int i) const { return measureIds_[static_cast<std::size_t>(i)]; }
    // Where that measure stands now, -1 once it is held no more.
    std::int32_t MeasureIndex(std::uint64_t id) const;
    bool HoldsMeasure(std::uint64_t id) const { return MeasureIndex(id) >= 0; }
    // False (nothing stored) when the list is full; `id` gets the stored measure's number.
    [[nodiscard]] bool AddMeasure(const MeasRecord& record, std::uint64_t* id = nullptr);
    // False when there was none to clear.
    bool ClearLast();
    bool ClearAll();
    // False when `index` names none.
    bool DeleteMeasure(int index);
    // Places the measures' number labels in a view starting at column `first`.
    void LayoutMeasures(std::int32_t first, const LabelMeasure& measure);

    // --- Snapshots ---
    std::int32_t SnapCount() const { return snapCount_; }
    const MapSnapshot& Snapshot(int number) const { return snapshots_[static_cast<std::size_t>(number - 1)]; }
    MapSnapshot& Snapshot(int number) { return snapshots_[static_cast<std::size_t>(number - 1)]; }
    // Each kept snapshot's own number, never given twice; SnapshotNumber finds where it
    // stands now, 0 once it was deleted.
    std::uint64_t SnapshotId(int number) const { return snapshotIds_[static_cast<std::size_t>(number - 1)]; }
    std::int32_t SnapshotNumber(std::uint64_t id) const;
    MapSnapshot LiveState(std::int32_t firstColumn, std::int32_t ascanColumn) const;
    // False when the list is full.
    bool AddSnapshot(const MapSnapshot& state);
    // False when `number` (1..SnapCount) names none.
    bool DeleteSnapshot(int number);
    void ClearSnapshots() { snapCount_ = 0; }
    // Takes back a snapshot's measures, region, view, gain, filter and normalisation, and
    // renders the image for them.
    void Restore(const MapSnapshot& k);
    // Restore in the steps a host hears between: the measures; the region (rendered);
    // the first column, gain, filter level (its colour table, not yet its dB, which
    // SetFilterLevel recomputes) and normalisation, the columns at the gain, rendered.
    void RestoreMeasures(const MapSnapshot& k);
    void RestoreRegion(const MapSnapshot& k) { SetRoi(k.roi); }
    void RestoreSettings(const MapSnapshot& k);
    // Renders `state` from the untouched columns into the third array, the snapshot
    // image and the picture palette, leaving the working state alone.
    void RenderPicture(const MapSnapshot& state);

private:
    void RebuildPalette();

    MapScanHeader header_;
    std::unique_ptr<MapPostScan> read_;  // the file Read took, until TakeColumns
    std::uint64_t scans_ = 0;
    bool loaded_ = false;
    std::uint64_t nextId_ = 0;
    std::int32_t colorMode_ = 0;
    std::array<std::int16_t, kMapRows> rows_{};
    std::vector<AScanSlot> working_, untouched_, scratch_;
    MapRenderer renderer_;
    MapImage image_, snapImage_;
    platform::gfx::Palette master_{}, palette_{}, picturePalette_{};
    LiveView view_;
    float gain_ = 0.0f;
    std::int32_t filterLevel_ = 255;
    float filterDb_ = -100.0f;
    bool normalise_ = false;
    MapRoi roi_;
    bool roiState_ = false;
    std::array<MeasRecord, kMaxMeasures> measures_{};
    std::array<std::uint64_t, kMaxMeasures> measureIds_{};
    std::int32_t measCount_ = 0;
    std::array<MapSnapshot, kMaxSnapshots> snapshots_{};
    std::array<std::uint64_t, kMaxSnapshots> snapshotIds_{};
    std::int32_t snapCount_ = 0;
};

}  // namespace controls::scanimage
