// The multichannel A-scan control: up to eight channels, each a complete A-scan
// engine, shown alone, in a scrolling grid or two large cells stacked. The shell:
// properties, persistence, layout of the pictures, events and dispatch.
//   auto ctl = CPolyvaCtrl::Create();  ctl->SetSite(&site);  ctl->CreateControlWindow(form);
//   ctl->SetChannelsCount(4);  ctl->SetMultiMode(true);  ctl->StartOperation();
//   ctl->Channel(2).SetRange(150.0f);
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QRect>
#include <qnamespace.h>

#include "controls/ascan/screen/CFFTPopupDlg.h"
#include "controls/ascan/screen/CStateIcon.h"
#include "controls/ascan/views/CZoomReadout.h"
#include "controls/ascan/views/FFTPopupView.h"
#include "controls/ascan/views/VisualFFTView.h"
#include "controls/multiascan/CChannel.h"
#include "controls/multiascan/ChannelOwner.h"
#include "controls/multiascan/PolyvaLayout.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/control/Control.h"
#include "platform/ui/ParentZoom.h"

class QScrollBar;
class QWidget;

namespace controls::multiascan {

class CPolyvaCtrl final : public platform::com::Control, private ChannelOwner {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr platform::com::ExchangeVersion kVersion{polyva::kExchangeMajor, polyva::kExchangeMinor};

    static std::shared_ptr<CPolyvaCtrl> Create();
    CPolyvaCtrl();
    ~CPolyvaCtrl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    // --- channels -----------------------------------------------------------------------
    int ChannelsCount() const { return layout_.channels; }
    void SetChannelsCount(int count);
    bool IsValidChannel(int index) const { return index >= 0 && index < layout_.channels; }
    CChannel& Channel(int index) { return *channels_[static_cast<std::size_t>(index)]; }
    const CChannel& Channel(int index) const { return *channels_[static_cast<std::size_t>(index)]; }
    std::int16_t ChannelOffset(int index) const;
    void SetChannelOffset(int index, std::int16_t offset);
    bool MasterChannel(int index) const;
    void SetMasterChannel(int index, bool master);

    void StartOperation();
    void StopOperation();
    bool IsRunning() const { return running_; }
    void CalibrateZero();
    // `LowFFT` and `ColorScheme`: the channels have no use for them, so a put only
    // marks the control modified.
    void PutUnusedSetting() { SetModifiedFlag(); }
    // The FFT popup is handled by the control before the channel takes the mode.
    void SetDisplayMode(int index, std::int16_t mode);

    // --- spectrum of the shown channel (single view only) -----------------------------------
    // `picture` is the handle of the host window that shows the live frequency; one that
    // names no window of the process (0 among them) shows none.
    void StartVisualFFT(std::int16_t measMode, std::int32_t picture);
    void ShowFFTSignal(bool show);
    // The signal pop-up's window, while the shown channel's spectrum is displayed.
    const controls::ascan::FFTPopupView* PopupWindow() const { return popupView_.data(); }
    const controls::ascan::VisualFFTView& MeasurementView() const { return fftView_; }

    // --- views ----------------------------------------------------------------------------
    const PolyvaLayout& Layout() const { return layout_; }
    void SetMultiLayout(int rows, int columns, int viewRows, int viewColumns);
    void SetMultiMode(bool on);
    void SetSingleChannel(int channel);
    void SetSmallSingle(bool on);
    void SetLargeMulti(bool on);
    void Scroll(ScrollBar bar, ScrollCode code, int thumb);
    // The grid's scroll bar, shown while the multi view needs it; null without a window.
    QScrollBar* ScrollBarWindow(ScrollBar bar) const {
        return bar == ScrollBar::Horizontal ? horizontalBar_ : verticalBar_;
    }

    // --- shared by every instance ------------------------------------------------------------
    static std::string MeasUnit();
    static std::string ReadoutFormat();
    void SetMeasUnit(std::string_view unit);

    float GainValue() const { return gainValue_; }
    // Gain and measured value reach every channel's zoom read-out; the value text
    // only the shown channel's, while it is zoomed.
    void SetGainValue(float db);
    void SetZoomMeasure(std::int16_t measure);
    void SetZoomValue(const std::string& text);
    // A channel's read-out; its window exists only while that channel is zoomed.
    const controls::ascan::CZoomReadout& ZoomReadout(int channel) const {
        return *readouts_[static_cast<std::size_t>(channel)];
    }
    // The shown channel's gate values go to its read-out while zoomed.
    void ShowZoomResults(int channel);

    // The frozen or peak-hold state of the channel the icon is attached to: the shown
    // channel in single view, channel 0 in the multi views. Painted over the pictures.
    const controls::ascan::CStateIcon& StateIcon() const { return stateIcon_; }
    // Attaches the icon: it shows the channel's peak hold, else its freeze.
    void ShowStateIcon();
    // Each shows on the icon what it did, while the channel is attached.
    void Freeze(int channel);
    void Unfreeze(int channel);
    void SetFreezePeak(int channel, bool on);

    // The parent's windows hidden by the multi view or the zoom; one its host deleted since is null.
    const std::vector<QPointer<QWidget>>& HiddenWindows() const { return hidden_; }

    // Single view only: the shown channel fills its parent window, and back.
    void Zoom();
    void Unzoom();
    bool IsZoomed() const { return zoomed_; }
    // Only in the large single view; points are in the control's pixels.
    enum class MouseAction { Press, Move, Release, RightRelease };
    void Mouse(MouseAction action, int x, int y);
    void OnHidden();

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnSetExtent(platform::com::Extent& extent) override;
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    bool OnWindowEvent(QEvent& event) override;
    bool TakesKey(const QKeyEvent& key) const override;
    // Whether a channel's gate drag is in progress.
    bool Dragging() const;

private:
    void ChannelFrameReady(int channel) override;
    bool ChannelHighestFFT(int channel) override;
    bool ChannelGateMoved(const GateMoveRecord& record) override;
    bool ChannelDBMMChange(int channel, int pointCount, std::intptr_t& address) override;
    bool ChannelDBMMCancelled(int channel, float& gain) override;
    bool ChannelFFTMeasured(const FFTMeasureRecord& record) override;
    void ChannelFFTFollow(int channel, int x, const controls::ascan::CursorOnLine& at) override;
    void ChannelFFTEnded(int channel) override;

    int AttachedChannel() const { return layout_.multiMode ? 0 : layout_.singleChannel; }
    void SetIconState(std::int32_t state);
    // The shown channel's cursor in the large single view; the arrow elsewhere.
    void ShowCursor();
    // Ends the channel's spectrum measurement as a right click does, the cursor freed first,
    // for a spectrum that goes from the screen. False when the host let the control go.
    [[nodiscard]] bool EndMeasurement(int channel);
    void CreateFFTPopup();
    void OpenFFTPopupForShownSpectrum();
    void DestroyFFTPopup();
    void ShowPopupSignal();

    void LayoutChannels();
    void Resize();
    void HideParentWindows();
    void CreateScrollBars();
    // Ranges, positions and visibility of both bars from the layout.
    void ApplyScrollBars();
    void ShowHiddenWindows();
    void ZoomReadoutIn();
    void ZoomPlaced(const QRect& client);

    PolyvaLayout layout_;
    std::array<std::unique_ptr<CChannel>, kMaxChannels> channels_;
    std::array<bool, kMaxChannels> master_{};
    std::array<std::int16_t, kMaxChannels> offset_{};
    bool running_ = false;
    float gainValue_ = 0.0f;
    controls::ascan::CStateIcon stateIcon_;  // user-interface thread
    std::array<std::unique_ptr<controls::ascan::CZoomReadout>, kMaxChannels> readouts_;  // user-interface thread
    // Outlives the control's window in the multi view, which a new window keeps: the host
    // may delete any of them meanwhile.
    std::vector<QPointer<QWidget>> hidden_;
    bool zoomed_ = false;
    bool takingSpectrumAway_ = false;  // a measurement whose spectrum goes is raising its end
    bool letGo_ = false;               // the host released the control: it goes, raising nothing
    controls::ascan::CFFTPopupDlg popup_;  // canvases guarded by popupChannel_'s lock
    int popupChannel_ = -1;                // the channel that draws into the pop-up
    QPointer<controls::ascan::FFTPopupView> popupView_;  // a child of no window of ours
    controls::ascan::VisualFFTView fftView_;
    QScrollBar* horizontalBar_ = nullptr;  // owned by the control window
    QScrollBar* verticalBar_ = nullptr;    // owned by the control window
    // The parent window as it was before the zoom, given back by the unzoom.
    std::unique_ptr<platform::ui::ParentZoom> zoom_;
    std::atomic<bool> created_{false};
    std::atomic<bool> repaintPending_{false};  // one repaint queued serves every channel's frame
};

}  // namespace controls::multiascan
