// The map post-processing control "TERVASK.FMapPPCtrl.1": reopens a map scan file and
// lets the operator scroll, recover A-scans, measure, re-gain, filter, normalise,
// limit to a region, flip, and keep snapshots with pictures for reports.
//   auto pp = CFMapPPCtrl::Create();  pp->CreateControlWindow(form);
//   pp->Call(tervask::fmappp::kLoadFromFile, "plate.fmp");
//   pp->Call(tervask::fmappp::kAddMeasure, 1, WindowHandle(panel), short{10}, short{10});
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controls/scanimage/MapMeasures.h"
#include "controls/scanimage/MapPostRender.h"
#include "controls/scanimage/MapPostScan.h"
#include "controls/scanimage/ScrollArrows.h"
#include "controls/scanimage/kit/CAScanWnd.h"
#include "controls/scanimage/kit/CFiltWindow.h"
#include "controls/scanimage/kit/CMeasLabel.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/MouseConfinement.h"

// Forward declared because the control keeps only a raw pointer to its timer (timer_).
class QTimer;

namespace controls::scanimage {

// Forward declared; the three picture objects are held only through shared_ptr.
class ScanPicture;

// The interaction modes.
enum class MapMode { Idle = -1, Recovery = 0, Height = 1, Length = 2, Gain = 3, Roi = 4 };

// One kept state of the operator's work.
struct MapSnapshot {
    // Only the first count entries hold measures; the remaining entries stay value-initialised.
    std::array<MeasRecord, kMaxMeasures> measures{};
    std::int32_t count = 0;
    std::int32_t firstColumn = 0;
    float gain = 0.0f;
    // The defaults 255 and -100 dB match filterLevel_ and filterDb_ in the control, so a default
    // snapshot carries the settings of a freshly built control.
    std::int32_t filterLevel = 255;
    // -1 when the snapshot has no A-scan column, as with ascanColumn_.
    std::int32_t ascanColumn = -1;
    bool normalised = false;
    float filterDb = -100.0f;
    MapRoi roi;
};

// Holds the loaded scan, its rendered image and palettes, the operator's measures and snapshots,
// and the windows it opens. The interaction mode and its stage decide how mouse, key and timer
// input are read.
class CFMapPPCtrl final : public platform::com::Control {
public:
    // Exchange version stamped on the stored properties.
    static constexpr platform::com::ExchangeVersion kVersion{1, 2};
    // The only size the control takes: OnSetExtent overwrites any requested extent with it.
    static constexpr platform::com::Extent kSize{430, 455};
    // Capacity of snapshots_; snapCount_ counts the slots in use.
    static constexpr int kMaxSnapshots = 10;
    static constexpr int kFilterStripId = 4661;

    static std::shared_ptr<CFMapPPCtrl> Create();
    CFMapPPCtrl();
    ~CFMapPPCtrl() override;

    // Dispatches a member number from the host, and GetIdOfName maps a member name to that number.
    platform::Variant Invoke(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    // --- Properties ---
    std::int32_t MeasUnit() const { return static_cast<std::int32_t>(header_.common.measUnit); }
    std::int32_t ScanLength() const { return header_.regionLength; }
    float RegionWidth() const { return header_.regionWidth; }
    bool Initialized() const { return loaded_; }
    std::int32_t ColorMode() const { return colorMode_; }
    void SetColorMode(std::int32_t mode);
    std::int16_t MeasCount() const { return static_cast<std::int16_t>(measCount_); }
    float GainChange() const { return gain_; }
    float FiltLevel() const { return filterDb_; }
    std::int32_t CommentsCharset() const { return header_.common.commentsCharset; }
    // True whenever the file's curve mode is nonzero. Choice() passes normalisation to the
    // renderer only when this also holds, so normalise_ set with curve mode 0 renders without it.
    bool HasDAC() const { return header_.curveMode != 0; }
    bool DACNormalize() const { return normalise_; }
    void SetDACNormalize(bool on);
    std::int16_t ScanTime() const { return header_.common.time; }
    const std::string& EncoderName() const { return header_.common.encoderName; }
    const std::string& Comments() const { return header_.common.comments; }
    float Instrument(std::int16_t index) const;
    bool ROIState() const { return roiState_; }
    bool Mode08() const { return mode08_; }
    // Only stores the flag.
    void SetMode08(bool on) { mode08_ = on; }
    void SetTmpGainChange(float db);

    // --- Methods ---
    bool LoadFromFile(const std::string& fileName);
    void RecoverAScan(std::int32_t parent, std::int16_t left, std::int16_t top);
    void StopAScanRecovery();
    void AddMeasure(std::int32_t mode, std::int32_t parent, std::int16_t left, std::int16_t top);
    void ClearLast();
    void ClearAll();
    void StartFiltering();
    void StopFiltering();
    void StartGainChange(std::int32_t parent, std::int16_t left, std::int16_t top);
    void StopGainChange();
    void StartROI(std::int32_t parent, std::int16_t left, std::int16_t top);
    void StopROI();
    void Flip();

    // --- Snapshots and pictures ---
    std::int16_t SnapCount() const { return static_cast<std::int16_t>(snapCount_); }
    void AddSnapshot();
    void RestoreSnapshot(std::int16_t index);
    void DeleteSnapshot(std::int16_t index);
    void GetSnapshot(std::int16_t index);
    std::int16_t SnapMeasCount() const;
    float SnapFiltLevel() const;
    bool SnapNormalized() const;
    float SnapGainChange() const;
    float SnapAScanPos() const;
    std::string SnapMeasurement(std::int16_t index) const;
    std::int16_t SnapVisibleMeasures() const { return static_cast<std::int16_t>(snapVisible_); }
    bool IsSnapMeasVisible(std::int16_t index) const;
    platform::Variant FullPic();
    platform::Variant CurrentPic();
    platform::Variant AScanPic();

    // --- Window input, in client coordinates ---
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnRButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnTimer();
    void OnHScroll(std::int32_t code);
    void OnFilterLevel(int level);
    // Arrow keys, Enter and Esc as the control sees them before its window; true when used.
    bool PreTranslateKey(int key, bool pressed);

    // --- What the control holds, for its screen and tests ---
    MapMode Mode() const { return mode_; }
    int Stage() const { return stage_; }
    std::int32_t FirstColumn() const { return view_.ViewStart(); }
    std::int32_t Columns() const { return view_.Layout().columns; }
    std::int32_t AScanColumn() const { return ascanColumn_; }
    const ScrollButtons& Buttons() const { return view_.Buttons(); }
    const MapRoi& Roi() const { return roi_; }
    std::int32_t FilterLevel() const { return filterLevel_; }
    // 0-based: i indexes measures_ directly, and valid entries lie below MeasCount().
    const MeasRecord& Measure(int i) const { return measures_[static_cast<std::size_t>(i)]; }
    // 1-based: Snapshot(1) returns snapshots_[0], so numbers run from 1 to kMaxSnapshots.
    const MapSnapshot& Snapshot(int number) const { return snapshots_[static_cast<std::size_t>(number - 1)]; }
    const std::vector<AScanSlot>& Working() const { return working_; }
    const std::vector<AScanSlot>& Untouched() const { return untouched_; }
    const MapImage& Image() const { return image_; }
    const MapImage& SnapshotImage() const { return snapImage_; }
    const platform::gfx::Palette& WorkingPalette() const { return palette_; }
    // These picture accessors dereference their canvas pointers, so each canvas must exist before
    // its accessor is called.
    const platform::gfx::Canvas& View() const { return *view_canvas_; }
    const platform::gfx::Canvas& FullPicture() const { return *fullPic_; }
    const platform::gfx::Canvas& CurrentPicture() const { return *currentPic_; }
    const platform::gfx::Canvas& AScanPicture() const { return *ascanPic_; }
    bool AutoScrolling() const { return autoScroll_ != 0; }
    bool PopupOpen() const { return popup_.Window() != nullptr; }
    const kit::CAScanWnd& Popup() const { return popup_; }
    const kit::CMeasLabel& ReadoutLabel() const { return label_; }
    const kit::CFiltWindow& FilterStrip() const { return strip_; }
    const ScrollArrows& Arrows() const { return arrows_; }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    // Any size the container asks for is replaced by kSize (430 x 455).
    void OnSetExtent(platform::com::Extent& extent) override { extent = kSize; }
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    int OnCreate() override;
    void OnDestroy() override;
    bool OnWindowEvent(QEvent& event) override;

private:
    // Modes and the popup.
    bool OpenPopup(std::int32_t parent, int x, int y, bool withCurve);
    void ClosePopupAndLabel();
    void ShowColumn(std::int32_t column, std::span<const std::uint16_t> preview = {});
    void UpdateReadout(std::span<const std::uint16_t> samples);
    void Confine(const platform::gfx::Rect& client, bool centre);
    void Free();
    void ResetCursors();
    void StartAutoScroll();
    void StopAutoScroll();
    void CompleteMeasure(const MeasRecord& record);
    void GainRequest();
    void RoiDialog();
    void EnterMode(MapMode mode);

    // Rendering and the view.
    RenderChoice Choice() const { return {normalise_ && HasDAC(), roi_}; }
    void RenderImage();
    void ApplyGain(float db);
    void SetGain(float db);
    void ScrollBy(std::int32_t delta);
    void RebuildPalette();
    void SyncButtons();
    void RedrawView();
    void DrawScale(bool blit);
    void DrawMarks(platform::gfx::Canvas& c, const MeasRecord& m, const platform::gfx::Rect& label, const LabelFrame& f,
                   const platform::gfx::Rect& clip) const;
    void Relayout();
    MapScale Scale() const;
    ReadoutFile File() const;

    // Pictures.
    void DrawFullPic(const MapSnapshot& chosen);
    void DrawCurrentPic(const MapSnapshot& chosen);
    void DrawAScanPic(const MapSnapshot& chosen);
    void DrawReadoutText(std::span<const std::uint16_t> samples, const MapRoi& roi);
    void DrawPointPicture(int index);
    MapSnapshot LiveState() const;
    void Release();

    // File data.
    MapPostScan scan_;
    MapScanHeader header_;
    bool loaded_ = false;
    bool mode08_ = false;
    std::int32_t colorMode_ = 0;
    std::array<std::int16_t, kMapRows> rows_{};

    // Columns and image.
    std::vector<AScanSlot> working_, untouched_, scratch_;
    MapRenderer renderer_;
    // image_ and snapImage_ are exposed read-only through Image() and SnapshotImage().
    MapImage image_, snapImage_;
    // palette_ is what WorkingPalette() returns; master_ and picturePalette_ are kept beside it.
    platform::gfx::Palette master_{}, palette_{}, picturePalette_{};
    LiveView view_;

    // Settings.
    float gain_ = 0.0f;
    bool gainPermit_ = false;
    bool inRequest_ = false;
    // filterLevel_ and filterDb_ start at the same 255 and -100 values as a default MapSnapshot.
    std::int32_t filterLevel_ = 255;
    float filterDb_ = -100.0f;
    bool normalise_ = false;
    MapRoi roi_;
    bool roiState_ = false;

    // Interaction.
    MapMode mode_ = MapMode::Idle;
    // stage_ is the step reached within mode_, which starts Idle (-1); Stage() and Mode() expose
    // both.
    int stage_ = 0;
    // -1 marks a column or row not yet picked.
    std::int32_t heightColumn_ = -1, row1_ = -1, row2_ = -1, lengthColumn1_ = -1, lengthColumn2_ = -1;
    std::int32_t ascanColumn_ = -1;
    platform::gfx::Rect confinement_;
    // Nonzero while auto scrolling, as AutoScrolling() reports; direction_ starts at 1.
    int autoScroll_ = 0;
    int direction_ = 1;
    std::array<MeasRecord, kMaxMeasures> measures_{};
    // Number of valid entries in measures_; MeasCount() narrows it to 16 bits.
    std::int32_t measCount_ = 0;

    // Snapshots.
    std::array<MapSnapshot, kMaxSnapshots> snapshots_{};
    // Number of used slots in snapshots_; SnapCount() narrows it to 16 bits.
    std::int32_t snapCount_ = 0;
    std::int32_t chosen_ = 0;
    MapSnapshot chosenState_;
    std::int32_t pictureFirst_ = 0;
    double pictureStart_ = 0.0;
    std::int32_t snapVisible_ = 0;
    // One label rectangle per measure slot, kMaxMeasures in all.
    std::array<platform::gfx::Rect, kMaxMeasures> fullPicLabels_{};

    // Surfaces and windows.
    platform::gfx::Canvas background_;
    // Owned by the control alone; View() hands out a reference to it.
    std::unique_ptr<platform::gfx::Canvas> view_canvas_;
    // The three report pictures, read through FullPicture(), CurrentPicture() and AScanPicture().
    std::shared_ptr<platform::gfx::Canvas> fullPic_, currentPic_, ascanPic_;
    bool fullPicMade_ = false;
    std::shared_ptr<ScanPicture> fullPicObject_, currentPicObject_, ascanPicObject_;
    kit::CAScanWnd popup_;
    kit::CMeasLabel label_;
    kit::CFiltWindow strip_;
    ScrollArrows arrows_;
    platform::ui::MouseConfiner confiner_;
    QTimer* timer_ = nullptr;
};

}  // namespace controls::scanimage
