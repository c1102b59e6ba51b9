// The TOFD post-processing control "TERVASK.TofdPPCtrl.1": the automation shell over
// the post-processing engine and its modes, with the popup, arrow buttons and view.
//   auto pp = CTofdPPCtrl::Create();  pp->CreateControlWindow(form);
//   pp->Call(tervask::tofdpp::kLoadFromFile, std::string("weld.tfd"));  pp->Call(tervask::tofdpp::kLinearize);
#pragma once

#include <array>
#include <memory>
#include <string>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "controls/scanimage/tofdpp/engine/TofdPPModes.h"
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"
#include "controls/scanimage/kit/CAScanWnd.h"
#include "controls/scanimage/kit/CRepeatButton.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/WindowConfiner.h"

class QTimer;
class QWidget;

namespace controls::scanimage {

class ScanPicture;

class CTofdPPCtrl final : public platform::com::Control, private TofdPPEvents, private TofdPPModeHost {
public:
    static constexpr platform::com::ExchangeVersion kVersion{1, 2};
    static constexpr platform::com::Extent kSize{430, 455};

    static std::shared_ptr<CTofdPPCtrl> Create();
    CTofdPPCtrl();
    ~CTofdPPCtrl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    std::int16_t LoadFromFile(const std::string& fileName);
    bool SetParams(float base, float velocity, float probeDelay);
    void RecoverAScan(std::int32_t parent, std::int16_t left, std::int16_t top);
    // False: the handler of its AScanClosed let the control go, ended the window or
    // replaced the scan.
    [[nodiscard]] bool StopAScanRecovery();
    void AddMeasure(std::int32_t mode, std::int32_t parent, std::int16_t left, std::int16_t top);
    void ClearLast();
    void ClearAll();
    void RemoveLateral(std::int32_t parent, std::int16_t left, std::int16_t top);
    // These answer whether they ran to their end (false: a handler of an event stopped
    // them, as the engine's rule says).
    [[nodiscard]] bool RestoreLateralWave();
    void Straighten(std::int32_t parent, std::int16_t left, std::int16_t top);
    [[nodiscard]] bool UndoStraightening();
    void Linearize();
    void UnLinearize();
    [[nodiscard]] bool StopGainChange();
    void StartGainChange(std::int32_t parent, std::int16_t left, std::int16_t top);
    void SetZeroLine(std::int32_t parent, std::int16_t left, std::int16_t top);
    // Renders snapshot `index` (1..SnapCount) or the current state into the pictures.
    void GetSnapshot(std::int16_t index);
    const TofdPictures& Pictures() const { return pictures_; }
    // The picture of the last snapshot's A-scan, black on white.
    const platform::gfx::Canvas& AScanPicture() const { return *ascanPic_; }
    // The picture objects; FullPic is Nothing until a file is loaded.
    platform::Variant FullPic();
    platform::Variant CurrentPic();
    platform::Variant AScanPic();
    void MarkModified() { SetModifiedFlag(); }
    // The scroll arrows: left, right, up, down; null without a window.
    QWidget* ScrollArrow(std::size_t i) const { return buttons_.at(i).Window(); }
    [[nodiscard]] bool AddSnapshot();
    [[nodiscard]] bool DeleteSnapshot(std::int16_t index);
    void RestoreSnapshot(std::int16_t index);
    void SetZoomIndex(std::int16_t zoom);
    void Flip();
    void SetTOFDLogic(std::int16_t logic);
    void SetTOFDRange(std::int16_t range);
    void ReadTOFDSettings(std::int16_t source);
    void SaveTOFDSettings(std::int16_t target);
    void SetRectified(bool on);
    void SetColorMode(std::int32_t mode);
    // The host's write; only the control's own steps may change the gain.
    void SetGainChange(float db);
    void SetTmpGainChange(float db);
    float Instrument(std::int16_t index) const;

    // Scroll messages of the arrow buttons.
    void OnHScroll(int code);
    void OnVScroll(int code);
    // The popup's double click.
    void OnPopupDoubleClick();
    // A left double click at a client point: the point dialog of a label.
    void OnLeftDoubleClick(int x, int y);

    const TofdPPEngine& Engine() const { return engine_; }
    const TofdPPModes& Modes() const { return modes_; }
    const platform::gfx::Canvas& Composite() const { return composite_; }
    kit::CAScanWnd& Popup() { return popup_; }
    bool Mode08() const { return mode08_; }
    // Read by the next load only: no change of what a member reads afterwards.
    void SetMode08(bool on) { mode08_ = on; }

    // What the control does on its own window's input (client coordinates). The answer
    // is the mode's (false: a handler of an event on the way stopped the step); the
    // window's event has nothing after it to skip. Held: a mode's end asks whether the
    // control is still the host's after a handler may have let it go.
    bool MouseMove(int x, int y) {
        const auto hold = Hold();
        return modes_.MouseMove(x, y);
    }
    bool LeftUp(int x, int y) {
        const auto hold = Hold();
        return modes_.LeftUp(x, y);
    }
    void RightUp(int x, int y) {
        const auto hold = Hold();
        modes_.RightUp(x, y);
    }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    void OnSetExtent(platform::com::Extent& extent) override { extent = kSize; }
    int OnCreate() override;
    void OnDestroy() override;
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    bool OnWindowEvent(QEvent& event) override;
    bool TakesKey(const QKeyEvent& key) const override;
    // The scan is the control's work: an event whose handler replaced or released it
    // answers that its member goes no further.
    std::uint64_t WorkLife() const override { return engine_.Scans(); }

private:
    // Engine events: each answers as FireEvent does.
    [[nodiscard]] bool CanMeasureLength(bool state) override;
    [[nodiscard]] bool MeasCountChanged() override;
    [[nodiscard]] bool LatWave() override;
    [[nodiscard]] bool StraightChange() override;
    [[nodiscard]] bool SnapCountChange() override;
    [[nodiscard]] bool GainChangeEvent() override;
    [[nodiscard]] bool SnapshotRestored(bool linearized, bool straightened, bool lateral, bool paramsOk) override;
    // StopAScanRecovery as a step of a member: no change of its own.
    [[nodiscard]] bool CloseAScanRecovery() override;
    bool RecoveryOpen() const override { return PopupExists() || modes_.PopupColumn() >= 0; }
    // Mode host.
    std::uint64_t WindowLife() const override { return CurrentLife().window; }
    bool Standing(std::uint64_t window) const override { return !Released() && Kept({window, WorkLife()}); }
    void ShowProcessed() override;
    void ShowPopupColumn() override { ShowPopupColumnAgain(); }
    void ShowImage() override { RedrawImage(); }
    void PopupBandMoved() override;
    void GainApplied() override { SetModifiedFlag(); }
    bool PopupExists() const override;
    void DestroyPopup() override;
    void ShowColumn(std::int32_t column) override;
    void MarkRows(std::int32_t a, std::int32_t b) override;
    void Confine(const platform::gfx::Rect& client, bool centre) override;
    void FreeMouse() override;
    void PlaceCursor(int x, int y) override;
    void StartTimer(int milliseconds) override;
    void StopTimer() override;
    bool TimerRunning() const override;
    void RedrawImage() override;
    void ScaleMoved() override;
    bool CtrlDown() const override;
    [[nodiscard]] bool AScanClosed() override;
    [[nodiscard]] bool NewAScanPos(float position) override;
    [[nodiscard]] bool NewHeightMeas(float l, float t1, float h1, float t2, float h2) override;
    [[nodiscard]] bool MeasFinished() override;
    [[nodiscard]] bool NewLengthMeas(float l1, float l2) override;
    [[nodiscard]] bool NewZeroLine(std::int16_t result) override;
    [[nodiscard]] bool CannotLateral() override;
    [[nodiscard]] bool CannotStraighten() override;
    [[nodiscard]] bool GainChangeRequest(float& gain) override;

    bool OpenPopup(std::int32_t parent, std::int16_t left, std::int16_t top);
    // A member that starts a mode works on the idle control: the engine stops its steps
    // once a handler started a mode of its own, which then stays. The modes' run before.
    std::uint64_t StartingMode();
    bool OwnModeMayStart(std::uint64_t run) const { return modes_.Run() == run; }
    // Whether a mode may start once the events raised on its way are over: the window
    // taken at the call's start is still the control's and on the screen. A host's
    // handler may have ended or hidden it, and a hidden mode would hold the pointer for
    // nothing the user sees. `window` is held by a QPointer: null once it is gone.
    bool MayStart(const QWidget* window) const;
    // After a processing step: the popup follows the popup column again, when there is
    // one with data; a measurement or pick shows its cursor's column instead.
    void ShowPopupColumnAgain();
    // After the engine rebuilt its table for a new logic: shows it, as the ColorMode
    // setter does.
    void ShowRebuiltTable();
    void UpdateButtons();
    void SetAScanPic(const platform::gfx::IndexedImage& image);
    void Repaint();

    TofdPPEngine engine_;
    TofdPPModes modes_;
    TofdPictures pictures_;
    std::shared_ptr<platform::gfx::Canvas> ascanPic_;
    std::shared_ptr<ScanPicture> fullPicObject_, currentPicObject_, ascanPicObject_;
    kit::CAScanWnd popup_;
    std::array<kit::CRepeatButton, 4> buttons_;
    platform::ui::WindowConfiner confiner_;
    QTimer* timer_ = nullptr;
    platform::gfx::Canvas composite_;
    bool mode08_ = false;
    bool inRequest_ = false;
};

}  // namespace controls::scanimage
