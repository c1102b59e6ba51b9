// The instrument window's read-out and alarm lamps, and the read-out timer that runs
// them with the PRF guard.
#include <cmath>
#include <optional>

#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Color.h"
#include "platform/ui/PictureSurface.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"
#include "window/ReadoutText.h"

namespace window {

namespace {

using instrument::Module;
using kovra::kDeltaSCode;
using kovra::kFFTDisplay;
using kovra::ShowsFFT;
using kovra::ValueOf;
using platform::InvokeKind;
using platform::Variant;
namespace colors = platform::gfx::colors;

// Fills the disc one row at a time, each row a box one pixel tall, half as wide as floor(sqrt(r² −
// dy²)). For r = 4: the row at dy = 0 spans ±4, dy = ±3 spans ±2, and dy = ±4 is a single point. A
// negative r draws nothing.
void FillDisc(platform::ui::PictureSurface& box, double cx, double cy, double r, platform::gfx::Color colour) {
    for (double dy = -r; dy <= r; dy += 1) {
        const double half = std::floor(std::sqrt(r * r - dy * dy));
        box.FillBox(cx - half, cy + dy, cx + half, cy + dy, colour);
    }
}

}  // namespace

// Keeps the text for LastReadoutText and the module, then centres it by setting the print position
// to half the spare width and height. Clearing is left to the caller: Auto_Meas blanks the box
// first.
void KovraPR::PrintMeasureCaption(const std::string& text) {
    lastReadout_ = text;
    Module().MeasureCaptionText = text;
    auto& box = surface_->MeasureCaption();
    box.SetCurrentX((box.ScaleWidth() - box.TextWidth(text)) / 2);
    box.SetCurrentY((box.ScaleHeight() - box.TextHeight(text)) / 2);
    box.Print(text);
    if (zoomed_) ControlCall(numbers_.ZoomValue, InvokeKind::PropertyPut, {Variant(text)});
}

void KovraPR::DrawLamp(int gate, bool lit) {
    auto& box = surface_->Alarm(gate);
    // Blanking first means an unlit lamp is just the back colour, and a lit one is redrawn on a
    // clean box.
    box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), box.BackColor());
    if (!lit) return;
    // Both lamps have the same green ring; the box's fill colour tells A (green) from B (blue).
    const platform::gfx::Color fill = gate == 0 ? colors::Green : colors::Blue;
    const double cx = box.ScaleWidth() / 2;
    const double cy = box.ScaleHeight() / 2 - 1;
    // Example: a box 17 wide gives floor(17 / 2) − 1 = 7, which leaves a pixel of margin. The
    // second disc, with radius r − 1, covers the first, so only a one-pixel green rim stays.
    const double r = std::floor(platform::RoundHalfEven(box.ScaleWidth()) / 2) - 1;
    FillDisc(box, cx, cy, r, colors::Green);
    FillDisc(box, cx, cy, r - 1, fill);
}

void KovraPR::Auto_Meas() {
    // An index of −1 means no single channel is shown, so the caption and lamps keep what they
    // had.
    if (channelIndex_ == -1) return;
    instrument::VOXTRA& channel = Attached();
    auto& caption = surface_->MeasureCaption();
    // Each tick blanks the caption and both lamps before anything else, so every early return
    // leaves them empty.
    caption.FillBox(0, 0, caption.ScaleWidth(), caption.ScaleHeight(), caption.BackColor());
    DrawLamp(0, false);
    DrawLamp(1, false);
    if (ValueOf(channel.Display()) == kFFTDisplay) return;
    auto ascan = surface_->AScanControl();
    if (!ascan) return;

    // Only a gate whose switch is exactly 1 is asked. The control gets the gate index and the
    // channel's logic for that gate, and its answer lights the lamp.
    const auto lamp = [&](int gate, const std::shared_ptr<instrument::PRProperty>& gateSwitch) {
        if (ValueOf(gateSwitch) != 1) return;
        const auto gateIndex = static_cast<std::int16_t>(gate);
        const bool lit =
            ChannelCall(numbers_.GetLogic, InvokeKind::Method, {Variant(gateIndex), Variant(channel.GateLogic(gateIndex))})
                .ToBool();
        DrawLamp(gate, lit);
    };
    lamp(0, channel.ASwitch());
    lamp(1, channel.BSwitch());

    float result = 0;
    std::int32_t flag = 0;
    // A measurement code of 0 turns the control's measurement off and leaves the caption blank.
    if (ValueOf(channel.MeasValue()) == 0) {
        ChannelCall(numbers_.MeasOff, InvokeKind::Method, {});
        if (zoomed_) {
            ChannelCall(numbers_.GetMeasurement, InvokeKind::Method,
                        {Variant(std::int16_t{0}), Variant::Ref(result), Variant::Ref(flag)});
        }
        return;
    }
    // The decimals depend on the unit factor and the range. The half-even rounding of the code
    // means a setting of 2.5 asks for code 2.
    const int decimals = ReadoutText::LengthDecimals(Module().UnitFactor, ValueOf(channel.Range()));
    const auto code = static_cast<std::int16_t>(platform::RoundHalfEven(ValueOf(channel.MeasValue())));
    ChannelCall(numbers_.GetMeasurement, InvokeKind::Method, {Variant(code), Variant::Ref(result), Variant::Ref(flag)});
    // With no text, the caption stays blank, as at a gate that is off.
    const auto text = ReadoutText::Format(code, result, flag, decimals, Module().UnitText);
    // Only flags 0 and 1 reach the open delta-s tool. Example: 12.25 with one decimal rounds
    // half-even to 12.2, the same as the read-out.
    if (code == kDeltaSCode && Module().DeltaSToolOpen && tools_ && (flag == 0 || flag == 1)) {
        // The tool takes the value as the read-out rounds it; below the threshold, none.
        tools_->DeltaSValue(flag == 0 ? std::optional<float>(static_cast<float>(platform::RoundHalfEven(result, decimals)))
                                      : std::nullopt);
    }
    if (text) PrintMeasureCaption(*text);
}

void KovraPR::Timer1Tick() {
    if (!surface_->TimerOn(FormTimer::Timer1)) return;
    // The single build watches overload only when the pulser board answered at load.
    if (Single()) {
        if (Module().OverloadPollOn) guard_.Tick({ChannelAt(0)}, ChannelAt(0));
        Auto_Meas();
        return;
    }
    const bool fft = ShowsFFT(ChannelAt(0)) || ShowsFFT(ChannelAt(1));
    // The both-channels option is disabled while either channel shows FFT. The button is only
    // written when its state differs from what it should be.
    if (ButtonEnabled(FormButtonId::optChannelBoth) == fft) SetButton(FormButtonId::optChannelBoth, "Enabled", !fft);
    // An index of −1 means both channels are shown, so the guard gets both with channel 1 as the
    // one it brings down.
    if (channelIndex_ == -1) {
        // Channel 1 is the master both boards fire with: its rate comes down for either.
        guard_.Tick({ChannelAt(0), ChannelAt(1)}, ChannelAt(0));
    } else {
        guard_.Tick({ChannelAt(channelIndex_)}, ChannelAt(channelIndex_));
    }
    Auto_Meas();
}

}  // namespace window
