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

#include "controls/scanimage/mappp/engine/FMapPPEngine.h"
#include "controls/scanimage/mappp/engine/FMapPPModes.h"
#include "controls/scanimage/kit/ScrollArrows.h"
#include "controls/scanimage/kit/CAScanWnd.h"
#include "controls/scanimage/kit/CFiltWindow.h"
#include "controls/scanimage/kit/CursorStep.h"
#include "controls/scanimage/kit/CMeasLabel.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/WindowConfiner.h"

class QTimer;
class QWidget;

namespace controls::scanimage {

class ScanPicture;

class CFMapPPCtrl final : public platform::com::Control, private FMapPPModeHost {
public:
    static constexpr platform::com::ExchangeVersion kVersion{1, 2};
    static constexpr platform::com::Extent kSize{430, 455};
    static constexpr int kMaxSnapshots = FMapPPEngine::kMaxSnapshots;
    static constexpr int kFilterStripId = 4661;

    static std::shared_ptr<CFMapPPCtrl> Create();
    CFMapPPCtrl();
    ~CFMapPPCtrl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    // --- Properties ---
    std::int32_t MeasUnit() const { return static_cast<std::int32_t>(engine_.Header().common.measUnit); }
    std::int32_t ScanLength() const { return engine_.Header().regionLength; }
    float RegionWidth() const { return engine_.Header().regionWidth; }
    bool Initialized() const { return engine_.IsLoaded(); }
    std::int32_t ColorMode() const { return engine_.ColorMode(); }
    void SetColorMode(std::int32_t mode);
    std::int16_t MeasCount() const { return static_cast<std::int16_t>(engine_.MeasureCount()); }
    float GainChange() const { return engine_.Gain(); }
    float FiltLevel() const { return engine_.FilterDb(); }
    std::int32_t CommentsCharset() const { return engine_.Header().common.commentsCharset; }
    bool HasDAC() const { return engine_.HasDAC(); }
    bool DACNormalize() const { return engine_.Normalised(); }
    void SetDACNormalize(bool on);
    std::int16_t ScanTime() const { return engine_.Header().common.time; }
    const std::string& EncoderName() const { return engine_.Header().common.encoderName; }
    const std::string& Comments() const { return engine_.Header().common.comments; }
    float Instrument(std::int16_t index) const;
    bool ROIState() const { return engine_.RoiState(); }
    bool Mode08() const { return mode08_; }
    // Only the next load reads it: no member's work depends on it.
    void SetMode08(bool on) { mode08_ = on; }
    void SetTmpGainChange(float db);

    // --- Methods ---
    bool LoadFromFile(const std::string& fileName);
    void RecoverAScan(std::int32_t parent, std::int16_t left, std::int16_t top);
    // False when the host's handler of AScanClosed ended the window, released the control
    // or replaced its scan.
    [[nodiscard]] bool StopAScanRecovery();
    void AddMeasure(std::int32_t mode, std::int32_t parent, std::int16_t left, std::int16_t top);
    void ClearLast();
    // These four answer whether their caller may go on: false when a handler of their
    // events ended the window, released the control or replaced its scan.
    [[nodiscard]] bool ClearAll();
    void StartFiltering();
    [[nodiscard]] bool StopFiltering();
    void StartGainChange(std::int32_t parent, std::int16_t left, std::int16_t top);
    [[nodiscard]] bool StopGainChange();
    void StartROI(std::int32_t parent, std::int16_t left, std::int16_t top);
    [[nodiscard]] bool StopROI();
    void Flip();

    // --- Snapshots and pictures ---
    std::int16_t SnapCount() const { return static_cast<std::int16_t>(engine_.SnapCount()); }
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
    // False when the handler of FilterChange ended the window, released the control or
    // replaced its scan.
    [[nodiscard]] bool OnFilterLevel(int level);
    // Arrow keys, Enter and Esc as the control sees them before its window; true when used.
    bool PreTranslateKey(int key, bool pressed);

    // --- What the control holds, for its screen and tests ---
    MapMode Mode() const { return modes_.Mode(); }
    int Stage() const { return modes_.Stage(); }
    std::int32_t FirstColumn() const { return engine_.View().ViewStart(); }
    std::int32_t Columns() const { return engine_.Columns(); }
    std::int32_t AScanColumn() const { return modes_.AScanColumn(); }
    std::int32_t HeightColumn() const { return modes_.HeightColumn(); }
    const FMapPPModes& Modes() const { return modes_; }
    const ScrollButtons& Buttons() const { return engine_.View().Buttons(); }
    const MapRoi& Roi() const { return engine_.Roi(); }
    std::int32_t FilterLevel() const { return engine_.FilterLevel(); }
    const MeasRecord& Measure(int i) const { return engine_.Measure(i); }
    const MapSnapshot& Snapshot(int number) const { return engine_.Snapshot(number); }
    const std::vector<AScanSlot>& Working() const { return engine_.Working(); }
    const std::vector<AScanSlot>& Untouched() const { return engine_.Untouched(); }
    const MapImage& Image() const { return engine_.Image(); }
    const MapImage& SnapshotImage() const { return engine_.SnapshotImage(); }
    const platform::gfx::Palette& WorkingPalette() const { return engine_.WorkingPalette(); }
    const FMapPPEngine& Engine() const { return engine_; }
    const platform::gfx::Canvas& View() const { return *view_canvas_; }
    const platform::gfx::Canvas& FullPicture() const { return *fullPic_; }
    const platform::gfx::Canvas& CurrentPicture() const { return *currentPic_; }
    const platform::gfx::Canvas& AScanPicture() const { return *ascanPic_; }
    bool AutoScrolling() const { return modes_.AutoScrolling(); }
    bool PopupOpen() const override { return popup_.Window() != nullptr; }
    std::uint64_t PopupId() const override { return PopupOpen() ? popupId_ : 0; }
    const kit::CAScanWnd& Popup() const { return popup_; }
    const kit::CMeasLabel& ReadoutLabel() const { return label_; }
    const kit::CFiltWindow& FilterStrip() const { return strip_; }
    const ScrollArrows& Arrows() const { return arrows_; }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    // The container sizes a control without a window as it likes; a window is 430 x 455.
    void OnSetExtent(platform::com::Extent& extent) override {
        if (HasWindow()) extent = kSize;
    }
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    int OnCreate() override;
    void OnDestroy() override;
    bool OnWindowEvent(QEvent& event) override;
    bool TakesKey(const QKeyEvent& key) const override;
    // A load or release of a scan, of the same file or another, is new work: a member
    // stops after an event whose handler brought it (the engine's rule).
    std::uint64_t WorkLife() const override { return engine_.Scans(); }

private:
    // Mode host.
    void ShowAScan(std::int32_t column) override;
    void ClosePopupAndLabel() override;
    AfterEvent CloseRecovery() override;
    // Raises one of a member's events and tells what the member finds after it (as
    // FireEvent does, with the scan as the work); a mode or filter strip the handler
    // started stops the member too, and stays. A stopped member, the control still held
    // and its window standing, shows the state it stopped in: its steps draw after their
    // events, so the view may not show yet what the state holds.
    template <class... A>
    [[nodiscard]] AfterEvent Fire(platform::DispId event, A&&... args) {
        const auto hold = Hold();
        const long owners = Owners();
        const Life life = CurrentLife();
        const std::uint64_t runs = Runs();
        if (FireEvent(event, std::forward<A>(args)...) && Runs() == runs) return AfterEvent::GoOn;
        if (!Standing(owners, life)) return AfterEvent::Gone;
        ShowStopped();
        return AfterEvent::Stopped;
    }
    // Counts the modes and filter strips started.
    std::uint64_t Runs() const { return modes_.Runs() + strips_; }
    // Fire, answering whether the member may go on.
    template <class... A>
    [[nodiscard]] bool Raise(platform::DispId event, A&&... args) {
        return Fire(event, std::forward<A>(args)...) == AfterEvent::GoOn;
    }
    // After an event raised with `owners` references and `life`: the host still holds
    // the control, and its window is the same and not ending.
    bool Standing(long owners, Life life) const { return !LetGoSince(owners) && Kept({life.window, WorkLife()}); }
    void ShowStopped();
    // The load's steps from its file on, after the previous scan went.
    [[nodiscard]] bool LoadSteps(const std::string& fileName, controls::scanimage::Mode08 generation);
    void ConfineMouse(const platform::gfx::Rect& client, bool centre) override;
    void FreeMouse() override;
    void StartTimer() override;
    void StopTimer() override;
    void RedrawView() override;
    void Relayout() override;
    [[nodiscard]] bool GainRequest() override;
    [[nodiscard]] bool RoiDialog() override;
    AfterEvent NewAScanPos(float position) override;
    AfterEvent NewHeightMeas(float l, float h1, float h2) override;
    AfterEvent NewLengthMeas(float l1, float l2) override;
    AfterEvent MeasFinished() override;
    AfterEvent MeasCountChanged() override;

    // The popup.
    bool OpenPopup(std::int32_t parent, int x, int y, bool withCurve);
    // Whether a mode may start once the events raised on its way are over: the window
    // taken at the call's start is still the control's and on the screen. A host's
    // handler may have ended or hidden it, and a hidden mode would hold the pointer for
    // nothing the user sees. `window` is held by a QPointer: null once it is gone.
    bool MayStart(const QWidget* window) const;
    void ShowColumn(std::int32_t column, std::span<const std::uint16_t> preview = {});
    void UpdateReadout(std::span<const std::uint16_t> samples);

    // Rendering and the view.
    void SetGain(float db);
    // False when the handler of the length's NewLengthMeas replaced the scan, ended the
    // window or released the control.
    [[nodiscard]] bool ScrollBy(std::int32_t delta);
    void SyncButtons();
    void DrawScale(bool blit);
    void DrawMarks(platform::gfx::Canvas& c, const MeasRecord& m, const platform::gfx::Rect& label, const LabelFrame& f,
                   const platform::gfx::Rect& clip) const;
    MapScale Scale() const { return engine_.Scale(); }
    ReadoutFile File() const { return engine_.File(); }

    // Pictures.
    void DrawFullPic(const MapSnapshot& chosen);
    void DrawCurrentPic(MapSnapshot& state);
    void DrawAScanPic(const MapSnapshot& chosen);
    void DrawReadoutText(std::span<const std::uint16_t> samples, const MapRoi& roi);
    void DrawPointPicture(int index);
    MapSnapshot LiveState() const { return engine_.LiveState(FirstColumn(), modes_.AScanColumn()); }
    void Release();
    // The background and the view with the frame and axes of no scan.
    void DrawEmptyFrame();

    FMapPPEngine engine_;
    FMapPPModes modes_{engine_, *this};
    bool mode08_ = false;
    bool gainPermit_ = false;
    bool inRequest_ = false;

    // Snapshots.
    std::int32_t chosen_ = 0;
    MapSnapshot chosenState_;
    bool liveLaidOut_ = false;  // chosenState_ holds the labels of a view picture
    std::int32_t pictureFirst_ = 0;
    double pictureStart_ = 0.0;
    std::int32_t snapVisible_ = 0;
    std::array<platform::gfx::Rect, kMaxMeasures> fullPicLabels_{};

    // Surfaces and windows.
    platform::gfx::Canvas background_;
    std::unique_ptr<platform::gfx::Canvas> view_canvas_;
    std::shared_ptr<platform::gfx::Canvas> fullPic_, currentPic_, ascanPic_;
    bool fullPicMade_ = false;
    std::shared_ptr<ScanPicture> fullPicObject_, currentPicObject_, ascanPicObject_;
    kit::CAScanWnd popup_;
    std::uint64_t popupId_ = 0;  // counts the pop-ups opened
    kit::CMeasLabel label_;
    kit::CFiltWindow strip_;
    std::uint64_t strips_ = 0;  // counts the strips started
    ScrollArrows arrows_;
    platform::ui::WindowConfiner confiner_;
    kit::CursorStep keyStep_;
    QTimer* timer_ = nullptr;
};

}  // namespace controls::scanimage
