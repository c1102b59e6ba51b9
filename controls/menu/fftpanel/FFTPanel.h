// The FFT read-out panel: five option buttons that start a frequency measurement on
// the A-scan control, a picture box with the result, a return and a clear button.
//   auto panel = FFTPanel::Create();  panel->CreateControlWindow(form);
//   panel->Events()->Connect(sink);   // StartVisualFFT(mode, picture box) on a button
//   panel->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);  // "fm = 4.5 MHz"
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/menu/fftpanel/engine/FFTReadout.h"
#include "platform/com/control/Control.h"

class QAbstractButton;

namespace platform::ui {
class PictureBox;
}

namespace controls::menu {

class FFTPanel final : public platform::com::Control {
public:
    static constexpr platform::com::ExchangeVersion kVersion{1, 0};
    static constexpr platform::com::Extent kSize{400, 38};

    static std::shared_ptr<FFTPanel> Create();

    FFTPanel();
    ~FFTPanel() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // A result from the A-scan control: shown, then EndMeasure.
    void NewFFTMeasure(std::int16_t mode, float result1, float result2);
    // Shows the values; no event, the buttons stay as they are.
    void SetFFTResults(std::int16_t mode, float result1, float result2);
    void RedrawPicture();

    const FFTReadout& Readout() const { return readout_; }
    // With the window: the result's picture box and the buttons.
    platform::ui::PictureBox* Picture() const { return picture_; }
    QAbstractButton* Button(FFTButton button) const;

protected:
    void DoPropExchange(platform::com::PropExchange&) override {}
    int OnCreate() override;
    void OnDestroy() override;
    void OnSetExtent(platform::com::Extent& extent) override;
    void OnDraw(QPainter& painter, const QRect& bounds) override;

private:
    void OptionReleased(FFTButton option);
    void ReturnPressed();
    void ClearPressed();
    void SyncButtons();

    FFTReadout readout_;
    bool enabled_ = true;
    platform::ui::PictureBox* picture_ = nullptr;  // owned by the window
    std::array<QAbstractButton*, 7> buttons_{};    // by FFTButton; owned by the window
};

}  // namespace controls::menu
