// The live scan map: one A-scan per image column at the host's scan positions, the
// amplitude image and, with a DAC curve from the host, the image of levels against it.
//   FMapEngine map;  map.Initialize({0, 1000, 25.0f, false, 512}, noCurve);
//   map.StartScan();  map.SetAScan(10.0f, samples);  map.StopScan();
//   if (!map.Save(path, Mode08::No)) ...
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

struct FMapSetup {
    std::int32_t measUnit = 0;
    std::int32_t regionLength = 0;
    float regionWidth = 0.0f;
    bool rfMode = false;
    std::int32_t rangePoints = 0;
};

// The host's curve: its kind (0 none) and one DAC amplitude per image row.
struct CurveAnswer {
    std::int16_t curveMode = 0;
    std::array<std::int16_t, kCurvePoints> curve{};
};
// Nothing when the request's handler ended the control's window, released the control or
// began another initialisation: the initialisation that asked goes no further.
using CurveRequest = std::function<std::optional<CurveAnswer>()>;

// What a recorded A-scan changed.
enum class Recorded { Nothing, Columns, ColumnsAndView };

class FMapEngine {
public:
    FMapEngine();

    // False, leaving the map uninitialized, for arguments no map can have. A request
    // whose handler drops the map or initialises it again ends the call: it answers
    // whether the map is initialised as the handler left it.
    [[nodiscard]] bool Initialize(const FMapSetup& setup, const CurveRequest& request);
    bool IsInitialized() const { return initialized_; }
    // Drops the map: not initialized, not scanning, not Dirty, no columns or images.
    // Dropping a map already dropped changes nothing.
    void Clear();
    // The rule: Initialize goes on after its curve request only while the handler changed
    // nothing it reads afterwards.
    //   Counts: the map dropped or begun (Clear, Initialize), a column recorded, the view
    //   scrolled, the scan started or stopped, the colour mode or the normalisation set to
    //   another value.
    //   Does not count: reads; a value written equal to the one held; what only a save
    //   reads, at once (the texts, Instrument, Mode08); the save itself.
    std::uint64_t Changes() const { return changes_; }
    void NoteChange() { ++changes_; }
    void StartScan() {
        if (!scanning_) ++changes_;
        scanning_ = true;
    }
    void StopScan() {
        if (scanning_) ++changes_;
        scanning_ = false;
    }
    bool IsScanning() const { return scanning_; }
    bool Dirty() const { return dirty_; }

    // `samples` is the host's array; one shorter than RangePoints is ignored.
    Recorded SetAScan(float position, std::span<const std::int16_t> samples);
    bool Scroll(std::int32_t code) {
        if (!initialized_ || !view_.Scroll(code)) return false;
        ++changes_;
        return true;
    }

    std::int32_t ColorMode() const { return colorMode_; }
    // Stores any value; only 0..3 rebuild the table.
    void SetColorMode(std::int32_t mode);
    bool DACNormalize() const { return dacNormalize_; }
    void SetDACNormalize(bool on) {
        if (on != dacNormalize_) ++changes_;
        dacNormalize_ = on;
    }
    std::int16_t CurveMode() const { return curveMode_; }

    ScanCommon& Common() { return common_; }
    const ScanCommon& Common() const { return common_; }
    const FMapSetup& Setup() const { return setup_; }
    const LiveView& View() const { return view_; }
    LiveView& View() { return view_; }
    std::int32_t LastColumn() const { return lastColumn_; }
    const std::vector<AScanSlot>& Slots() const { return slots_; }
    const platform::gfx::Palette& Palette() const { return palette_; }

    // The shown image (the DAC image when asked for and present): N columns, 400 rows,
    // the first sample in the bottom row.
    const platform::gfx::IndexedCanvas& ShownImage() const;
    const platform::gfx::IndexedCanvas& AmplitudeImage() const { return image_; }
    const platform::gfx::IndexedCanvas* DacImage() const { return dac_ ? dac_.get() : nullptr; }
    // The 400 columns of the view with the colour table.
    platform::gfx::IndexedImage ViewImage() const;

    // False when not initialized or the file could not be written whole.
    [[nodiscard]] bool Save(const std::filesystem::path& path, Mode08 mode08) const;

private:
    void RenderColumn(std::int32_t column);

    FMapSetup setup_;
    ColumnLayout layout_{};
    LiveView view_;
    bool initialized_ = false;
    std::uint64_t changes_ = 0;
    bool scanning_ = false;
    bool dirty_ = false;
    bool dacNormalize_ = false;
    std::int32_t colorMode_ = 0;
    std::int16_t curveMode_ = 0;
    std::array<std::int16_t, kCurvePoints> curve_{};
    std::int32_t lastColumn_ = -1;
    ScanCommon common_;
    std::array<std::int16_t, kImageRows> rows_{};
    std::vector<AScanSlot> slots_;
    platform::gfx::Palette palette_{};
    platform::gfx::IndexedCanvas image_;
    std::unique_ptr<platform::gfx::IndexedCanvas> dac_;
};

// Index of an amplitude in the map images, and of its level against a curve point.
std::uint8_t MapAmplitudeIndex(std::int32_t amplitude);
std::uint8_t MapDacIndex(std::int32_t amplitude, std::int32_t curvePoint);
// Draws one column of a map image from its slot (white when absent), and of the DAC
// image when one is given; the first sample stands in the bottom row.
void RenderMapColumn(platform::gfx::IndexedCanvas& image, platform::gfx::IndexedCanvas* dac, std::int32_t column,
                     const AScanSlot& slot, std::span<const std::int16_t> rows, bool rf,
                     std::span<const std::int16_t> curve);
// The control's date text, "12-Dec-2026".
std::string ScanDateText();

}  // namespace controls::scanimage
