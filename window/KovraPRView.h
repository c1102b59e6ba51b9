// The instrument window's Qt form: the multichannel A-scan control, menu selector and
// FFT panel hosted by ProgID, the five panel slots, read-out, lamps, buttons and the
// two timers, at the design's twips places. Controls that cannot start are named in it.
// The single-channel layout hosts the single-channel control and has no channel row.
//   auto view = std::make_unique<KovraPRView>();  auto* v = view.get();
//   auto w = KovraPR::Create(std::move(view));
//   v->SetTickHandler([w](FormTimer t) { ... });
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "platform/com/control/AmbientSite.h"
#include "window/FormLayout.h"
#include "window/KovraPRSurface.h"

class QLabel;

namespace platform::com {
class Control;
}
namespace platform::outside {
class ParamControl;
class Wembra;
}  // namespace platform::outside
namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace window {

class FormButton;
class FormPictureBox;

class KovraPRView : public QWidget, public KovraPRSurface {
public:
    enum class Layout { DualChannel, SingleChannel };

    explicit KovraPRView(const FormLayout::ControlSource& source = FormLayout::ByRegistration,
                         Layout layout = Layout::DualChannel);
    ~KovraPRView() override;

    void SetTickHandler(std::function<void(FormTimer)> handler) { onTick_ = std::move(handler); }
    // Runs when the shown form changes its size or state (minimised, maximised, restored).
    void SetResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }

    PanelSlot Slot(int n) override;
    bool ValueHasFocus(int n) const override;
    platform::ui::KeyShift HeldKeys() const override;
    platform::DispatchPtr AScanControl() override;
    platform::DispatchPtr Menu() override;
    platform::DispatchPtr FFTPanel() override;
    platform::DispatchPtr SaveOpen() override;
    platform::DispatchPtr Button(FormButtonId id) override;
    std::shared_ptr<instrument::WindowButton> ShownButton(FormButtonId id) override;
    platform::DispatchPtr MeasureBox() override;
    platform::DispatchPtr AScanPictureBox() override;
    void PlaceAScanPicture() override;
    platform::ui::PictureSurface& MeasureCaption() override;
    platform::ui::PictureSurface& Alarm(int gate) override;
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetTimer(FormTimer timer, bool on) override;
    bool TimerOn(FormTimer timer) const override;
    bool PrinterInstalled() const override;
    void ShowStatus(const std::string& text) override;
    void ClearStatus() override;
    void HideOtherControls() override;
    void ShowHiddenControls() override;
    void EnterMultiLayout() override;
    void LeaveMultiLayout() override;
    void EnterZoomLayout() override;
    void LeaveZoomLayout() override;
    void Centre() override;
    Place FormPlace() const override;
    void MoveForm(float left, float top) override;
    bool FormEnabled() const override { return isEnabled(); }
    void SetFormEnabled(bool enabled) override { setEnabled(enabled); }
    void BringToFront() override;
    void ShowForm() override;
    void CloseForm() override;
    void ShowFiringLevel(std::shared_ptr<instrument::VOXTRA> channel, std::function<void()> unloaded,
                                 dialogs::OwnerDoor door) override;
    void RunDBMM() override;
    QWidget* HelpOwner() override { return this; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateHostedControls(const FormLayout::ControlSource& source);
    void CreatePanel();
    void CreateLogo();
    void CreateButtons();
    QWidget* AScanWidget() const;
    // Raises SpotRightUp for `spot` on a right-button release over `widget`.
    void AskHelpOn(QWidget& widget, HelpSpot spot);
    // A design place in twips, moved up where the layout has no channel row.
    QRect Place(double left, double top, double width, double height) const;
    // Where the message line may lie: the foot of the A-scan's place, left of this window's
    // own windows that stand over it.
    QRect StatusArea() const;

    bool single_ = false;
    double rise_ = 0;

    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<platform::com::Control> ascan_, menu_, fft_;
    platform::DispatchPtr ascanHosted_, menuHosted_, fftHosted_;  // with the form's Visible and ZOrder
    std::shared_ptr<platform::outside::Wembra> saveOpen_;
    std::array<std::shared_ptr<platform::outside::ParamControl>, 5> paramButtons_;
    std::array<platform::ui::Label*, 5> labels_{};
    std::array<platform::ui::PictureBox*, 5> values_{};
    std::array<std::shared_ptr<FormButton>, kFormButtonCount> buttons_;
    std::shared_ptr<FormPictureBox> measure_, picAScan_;
    platform::ui::PictureBox* caption_ = nullptr;
    std::array<platform::ui::PictureBox*, 2> alarms_{};
    QLabel* status_ = nullptr;
    QTimer timers_[2];
    std::function<void(FormTimer)> onTick_;
    std::function<void()> onResize_;
    std::vector<QPointer<QWidget>> hidden_;
    QPoint singlePlace_;  // the frame's top-left before the multi view
    QSize singleSize_;    // the inner size before it
    QPoint controlPlace_;
    bool zoomed_ = false;
    QRect zoomInner_;      // the form's inner area before the zoom
    QSize controlExtent_;  // the control's own size then
};

}  // namespace window
