// The live TOFD image: each RF A-scan the host hands in becomes one grey column of
// 400 rows, time running down; continuous (encoder) or discrete (stepped) positions.
//   TofdEngine tofd;  tofd.Initialize({0, 60, 2, 40, 1024, 1, 5920, 300});
//   tofd.StartScan();  tofd.SetAScan(12.5f, samples);  tofd.StopScan();
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

struct TofdSetup {
    std::int32_t measUnit = 0;
    float base = 0.0f;
    float displayDelay = 0.0f;
    float range = 0.0f;
    std::int32_t rangePoints = 0;
    float probeDelay = 0.0f;
    float usVelocity = 0.0f;
    std::int16_t scanDistance = 0;
};

// The discrete-mode marker: offset from the view start in scan units and the side the
// probe stands on (−1, 0 on position, 1); hidden when the offset is negative.
struct PositionMarker {
    double offset = -1.0;
    std::int32_t direction = 0;
    bool operator==(const PositionMarker&) const = default;
};

enum class Positioning { Continuous, Discrete };

class TofdEngine {
public:
    TofdEngine();

    // False, leaving the image uninitialized, for arguments no scan can have (a sound
    // velocity below 0 included; 0 is taken, its time window has no end).
    [[nodiscard]] bool Initialize(const TofdSetup& setup);
    bool IsInitialized() const { return initialized_; }
    // Drops the image: not initialized, not scanning, not Dirty, no columns, no marker.
    void Clear();
    void StartScan() { scanning_ = true; }
    void StopScan() { scanning_ = false; }
    bool IsScanning() const { return scanning_; }
    bool Dirty() const { return dirty_; }

    Positioning Mode() const { return positioning_; }
    // Fixed at design time: the shell allows it only then.
    void SetMode(Positioning mode) { positioning_ = mode; }

    // Continuous recording; ignored in discrete mode. `samples` is the host's array; one
    // shorter than RangePoints is ignored.
    Recorded SetAScan(float position, std::span<const std::int16_t> samples);
    // Moves the view and the marker whether or not a scan runs; records only while one does.
    Recorded SetDiscreteAScan(float position, float xDeviation, std::span<const std::int16_t> samples);
    bool Scroll(std::int32_t code) { return initialized_ && view_.Scroll(code); }

    std::int16_t ColorMode() const { return colorMode_; }
    // 0 grey, 1 colour; false (nothing changed) for any other.
    bool SetColorMode(std::int16_t mode);
    std::int16_t TOFDLogic() const { return logic_; }
    void SetTOFDLogic(std::int16_t logic);
    std::int16_t TOFDRange() const { return range_; }
    void SetTOFDRange(std::int16_t range);  // 0..2 choose the thresholds; others only stored
    const GreyThresholds& Thresholds() const { return thresholds_; }

    ScanCommon& Common() { return common_; }
    const ScanCommon& Common() const { return common_; }
    std::int16_t Averaging() const { return averaging_; }
    void SetAveraging(std::int16_t v) { averaging_ = v; }
    const TofdSetup& Setup() const { return setup_; }
    // The settings a stored control state brings back before Initialize.
    void RestoreSetup(const TofdSetup& setup) { setup_ = setup; }
    double StartTime() const { return startTime_; }
    double EndTime() const { return endTime_; }
    const LiveView& View() const { return view_; }
    LiveView& View() { return view_; }
    std::int32_t LastColumn() const { return lastColumn_; }
    const PositionMarker& Marker() const { return marker_; }
    const std::vector<AScanSlot>& Slots() const { return slots_; }
    const platform::gfx::Palette& Palette() const { return palette_; }
    const platform::gfx::IndexedCanvas& Image() const { return image_; }
    platform::gfx::IndexedImage ViewImage() const;
    // Samples per pair of rows when RangePoints is above 400; empty otherwise.
    const std::vector<std::int32_t>& Groups() const { return groups_; }

    // The 400 row indexes of one A-scan.
    std::vector<std::uint8_t> ColumnIndexes(std::span<const std::int16_t> samples) const;

    [[nodiscard]] bool Save(const std::filesystem::path& path, Mode08 mode08) const;

private:
    Recorded Record(float position, std::span<const std::int16_t> samples);
    void RebuildTable();
    void DropImage();

    TofdSetup setup_;
    ColumnLayout layout_{};
    LiveView view_;
    Positioning positioning_ = Positioning::Continuous;
    bool initialized_ = false;
    bool scanning_ = false;
    bool dirty_ = false;
    double startTime_ = 0.0;
    double endTime_ = 0.0;
    std::int16_t colorMode_ = 0;
    std::int16_t logic_ = 0;
    std::int16_t range_ = 0;
    GreyThresholds thresholds_{};
    std::int16_t averaging_ = 0;
    std::int32_t lastColumn_ = -1;
    PositionMarker marker_;
    ScanCommon common_;
    std::vector<std::int16_t> rows_;
    std::vector<std::int32_t> groups_;
    std::vector<AScanSlot> slots_;
    platform::gfx::Palette palette_{};
    platform::gfx::IndexedCanvas image_;
};

// The 400 row indexes of one A-scan: a sample a row through `rows`, or with `groups`
// two rows a group of consecutive samples.
std::vector<std::uint8_t> TofdColumnIndexes(std::span<const std::int16_t> samples, std::span<const std::int16_t> rows,
                                            std::span<const std::int32_t> groups, const GreyThresholds& thresholds);
// Which row a second row still pending after the last group copies: the live control
// takes the row two above it, the post-processing control the row above.
enum class PendingTail { TwoAbove, Above };
// The same for stored samples, one row per table entry or two per group; a flat group
// shows `flatIndex`.
void TofdColumnIndexes(std::span<const std::uint16_t> samples, std::span<const std::int16_t> rows,
                       std::span<const std::int32_t> groups, const GreyThresholds& thresholds,
                       std::uint8_t flatIndex, PendingTail tail, std::vector<std::uint8_t>& out);

}  // namespace controls::scanimage
