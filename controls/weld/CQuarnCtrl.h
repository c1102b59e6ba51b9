// The weld imaging control "Quarn.QuarnCtrl.1": the automation shell over the weld
// engine, its pictures, its kit windows, persistence, events and window.
//   auto weld = CQuarnCtrl::Create();
//   weld->Call(quarn::kInitialize);  weld->Call(quarn::kStartScan);
//   weld->Call(quarn::kSetAScan, 12.5f, Variant::Ref(samples));
#pragma once

#include <memory>
#include <span>
#include <string>

// The engine first: the kit brings Qt, whose keyword macros clash with plain code.
#include "controls/weld/QuarnEngine.h"
#include "controls/weld/WeldPicture.h"
#include "controls/scanimage/kit/CAScanWnd.h"
#include "controls/scanimage/kit/CFiltWindow.h"
#include "controls/scanimage/kit/CMeasLabel.h"
#include "controls/scanimage/kit/CRepeatButton.h"
#include "controls/scanimage/kit/CursorStep.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/WindowConfiner.h"

namespace controls::weld {

// The public side is the automation control. Privately it is a QuarnSite, so the engine's
// requests, events and window calls come back through the private overrides below, which outside
// code cannot call directly.
class CQuarnCtrl final : public platform::com::Control, private QuarnSite {
public:
    static constexpr platform::com::ExchangeVersion kVersion{1, 0};
    static constexpr platform::com::Extent kSize{kControlWidth, kControlHeight};
    static constexpr int kButtonId = 22136;
    static constexpr int kButtonWidth = 16;
    static constexpr int kButtonHeight = 15;

    static std::shared_ptr<CQuarnCtrl> Create();
    CQuarnCtrl();
    ~CQuarnCtrl() override;

    // Every automation call by DispId ends here; GetIdOfName turns a member's name into the id
    // this takes.
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    // Stays 0 until set; the tests' analysing controls set it to 1.
    std::int32_t WorkingMode() const { return workingMode_; }
    void SetWorkingMode(std::int32_t mode);
    void SetColorMode(std::int16_t mode);
    void SetTime(std::int16_t v);
    // Writes straight into the engine's header with no null check, so the engine must already
    // exist when this is called.
    void SetDate(std::string v) { engine_->Header().date = std::move(v); }
    void SetComments(std::string v);
    void SetEncoderName(std::string v);
    void SetCommentsCharset(std::int32_t v);
    float Instrument(std::int16_t index) const;
    void SetInstrument(std::int16_t index, float value);
    // A plain flag kept on the control: the inline getter and setter never pass it to the engine.
    bool Mode08() const { return mode08_; }
    void SetMode08(bool on) { mode08_ = on; }
    platform::Variant SnapshotPicture() const;
    platform::Variant SnapshotAScan() const;

    void SaveToFile(const std::string& fileName);
    bool LoadFromFile(const std::string& fileName);
    void GetSnapshot(std::int32_t index);

    // Both overloads dereference engine_ unchecked, so the engine must exist before they are
    // called. WorkLife is the one member here that allows a null engine.
    QuarnEngine& Engine() { return *engine_; }
    const QuarnEngine& Engine() const { return *engine_; }
    // The run-time picture as the window shows it.
    const platform::gfx::Canvas& Picture() const { return picture_; }
    // Hands out the kit strip itself, so a caller can reach its window and send input to it.
    const controls::scanimage::kit::CFiltWindow& FilterStrip() const { return filter_; }

    // Input in client coordinates, as the window delivers it.
    // False once the move's or click's events ended the input's work.
    [[nodiscard]] bool OnMouseMove(int x, int y) { return engine_->OnMouseMove(x, y); }
    [[nodiscard]] bool OnLButtonUp(int x, int y) { return engine_->OnLButtonUp(x, y); }
    // Unlike the left button, a right release gives the caller no result.
    void OnRButtonUp() { engine_->OnRButtonUp(); }
    // Keys (platform key codes) examined before dispatch; true when swallowed.
    bool OnKey(int key, bool down);

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    void OnSetExtent(platform::com::Extent& extent) override;
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    int OnCreate() override;
    void OnDestroy() override;
    bool OnWindowEvent(QEvent& event) override;
    bool TakesKey(const QKeyEvent& key) const override;
    // A load or release of a scan, of the same file or another, is new work.
    std::uint64_t WorkLife() const override { return engine_ ? engine_->Scans() : 0; }

private:
    // QuarnSite.
    [[nodiscard]] bool GeometryRequest(WeldGeometry& g) override;
    [[nodiscard]] bool AScanInfoRequest(float requiredRange, bool& rfMode, std::int32_t& rangePoints) override;
    [[nodiscard]] bool DACRequest(std::int16_t& curveMode, Curve& curve) override;
    [[nodiscard]] bool GainChangeRequest(float& newGainChange) override;
    [[nodiscard]] bool IHaveAScan(WindowPlace& place) override;
    [[nodiscard]] bool IHaveLabel(WindowPlace& place) override;
    [[nodiscard]] bool NewMeasurement(std::int32_t measMode) override;
    [[nodiscard]] bool AScanClosed() override;
    [[nodiscard]] bool NewAScan(float position) override;
    [[nodiscard]] bool FilterChanged() override;
    [[nodiscard]] bool GainChangeEvent() override;
    [[nodiscard]] bool SnapCountChanged() override;
    [[nodiscard]] bool SnapshotMeasurement(std::int32_t measMode, float pos1, float pos2) override;
    [[nodiscard]] bool SnapshotInfo(bool normalized, float gainChange, float filtLevel, float position) override;
    [[nodiscard]] bool ROIChanged() override;
    // These window actions return plain values or nothing at all, not the checked bools that the
    // events above return.
    bool OpenAScanWindow(const WindowPlace& place) override;
    void CloseAScanWindow() override;
    void SetAScanGate(const RoiGate& gate, SampleKind kind, std::int16_t curveMode, const Curve* curve) override;
    void ShowAScan(Samples samples) override;
    bool OpenLabel(const WindowPlace& place, bool straightBeam, bool withCurve) override;
    void CloseLabel() override;
    void SetReadout(const ReadoutTexts& texts) override;
    // Gets the gate and the samples it is drawn over. An empty optional means the dialog gave back
    // no region, and the engine keeps its old gate.
    std::optional<RoiGate> RunROIDialog(const RoiGate& gate, std::span<const std::uint16_t> samples) override;
    void OpenFilterStrip(const platform::gfx::Rect& strip, std::int32_t level) override;
    bool MayStartMode() const override;
    void TakeFocus() override;
    void ConfineCursor(const platform::gfx::Rect& area, int x, int y) override;
    void FreeCursor() override;
    void WaitCursor(bool on) override;
    void Changed() override;

    void MakeEngine();
    void PlaceButtons();

    std::int32_t workingMode_ = 0;
    bool mode08_ = false;
    // Owned by the control alone. Engine(), SetDate and the input forwards all rely on it being
    // set, while WorkLife reports 0 without it.
    std::unique_ptr<QuarnEngine> engine_;
    // The canvas that Picture() returns by reference, so callers see each redraw with no copy.
    platform::gfx::Canvas picture_;
    // Shared pointers, so a picture can be held in more than one place; only the const snapshot
    // getters read them here.
    std::shared_ptr<WeldPicture> snapshotPicture_;
    std::shared_ptr<WeldPicture> snapshotAScan_;
    controls::scanimage::kit::CAScanWnd aScan_;
    controls::scanimage::kit::CMeasLabel label_;
    controls::scanimage::kit::CFiltWindow filter_;
    // The two repeat buttons share one type and are declared together, so they are built and
    // destroyed in declaration order.
    controls::scanimage::kit::CRepeatButton left_, right_;
    platform::ui::WindowConfiner confiner_;
    controls::scanimage::kit::CursorStep keyStep_;
    // Starts false, so the control begins with no wait cursor recorded.
    bool waiting_ = false;
};

}  // namespace controls::weld
