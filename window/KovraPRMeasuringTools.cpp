// The instrument window's measuring tools: the flags that say which tools the channel's
// settings allow, the tool menu and the tool chosen in it.
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"

namespace window {

namespace {

using instrument::Module;
using kovra::kDeltaSCode;
using kovra::ValueOf;
using platform::AutomationError;

}  // namespace

void KovraPR::UpdateMeasureToolFlags() {
    instrument::VOXTRA& c = Attached();
    std::int32_t& flags = Module().MeasToolMask;
    flags = 0;
    if (platform::RoundHalfEven(ValueOf(c.Angle())) > 0) flags |= 1;
    if (platform::RoundHalfEven(ValueOf(c.MeasValue())) == kDeltaSCode) flags |= 4;
    // The calibration needs both gates on, each inside the display (which starts at the
    // sound path s0), and gate A ending where gate B starts or before. Sums are Singles.
    if (ValueOf(c.ASwitch()) == 0 || ValueOf(c.BSwitch()) == 0) return;
    const float s0 = (ValueOf(c.DisplayDelay()) - ValueOf(c.ProbeDelay())) * ValueOf(c.USVelocity()) / 2000.0f;
    const float displayEnd = s0 + ValueOf(c.Range());
    const float aStart = ValueOf(c.AStart());
    const float aEnd = aStart + ValueOf(c.AWidth());
    if (!(aStart >= s0 && aEnd <= displayEnd)) return;
    const float bStart = ValueOf(c.BStart());
    const float bEnd = bStart + ValueOf(c.BWidth());
    if (!(bStart >= s0 && bEnd <= displayEnd)) return;
    if (!(aEnd <= bStart)) return;
    flags |= 2;
}

void KovraPR::RunMeasuringTools() {
    if (!tools_) {
        surface_->ShowStatus("This dialog is not available in this build");
        return;
    }
    ChannelPtr channel = channels_[static_cast<std::size_t>(channelIndex_ < 0 ? 0 : channelIndex_)];
    if (channelIndex_ < 0 || !channel) throw AutomationError(platform::err::SubscriptOutOfRange);
    // The hot keys go first, before the settings are read for the tools on offer; the
    // window has them back after the menu, and after a failure on the way.
    auto self = shared_from_this();
    // The window's unload lets go of the tools: the ones running stay until they end.
    const auto tools = tools_;
    {
        HotKeysAway away(*this);
        UpdateMeasureToolFlags();
        tools->RunMenu();
    }
    // A window ended while the menu was open opens no tool.
    if (!loaded_) return;
    auto& module = Module();
    switch (module.MeasToolChoice) {
    case 1: {
        HotKeysAway away(*this);
        tools->RunCurveThick(channel);
        break;
    }
    case 3:
        // Modeless: the window keeps its timers and hot keys and feeds the tool.
        module.DeltaSToolOpen = true;
        module.DeltaSForm = self;
        module.DeltaSChannel = channel;
        // The tool's Print takes the window's road (a PDF and its name without a printer),
        // and each of its inputs comes in through this window's door.
        tools_->OpenDeltaS(Door([this](instrument::VOXTRA& printed) { PrintReport(printed); }),
                           Door([](const std::function<void()>& input) { input(); }));
        break;
    case 2:
        // Only the single-channel window calibrates; the dual one offers the tool and does nothing.
        if (Single()) OpenAutoCalibration(channel);
        break;
    default: break;
    }
}

void KovraPR::OpenAutoCalibration(const ChannelPtr& channel) {
    auto& module = Module();
    HotKeysAway away(*this);
    const auto tools = tools_;
    // The dialog lays its rows over the panel, its first caption on the window's.
    const auto caption = tools->PanelCaptionOnScreen();
    module.AutoCalAnchorX = static_cast<float>(caption.x);
    module.AutoCalAnchorY = static_cast<float>(caption.y);
    // A calibration that cannot be shown raises to the click; the hot keys come back.
    tools->RunAutoCalibration(channel);
}

}  // namespace window
