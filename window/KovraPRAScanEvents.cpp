// The instrument window's answers to the A-scan control's events (active channel, FFT,
// gate moved by mouse, zoom and multi view) and to the FFT panel's.
#include <string>

#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"

namespace window {

namespace {

// Language texts of the zoom read-out.
using kovra::kTextOff;
constexpr std::int32_t kTextValue = 115;
constexpr std::int32_t kTextGain = 128;

// Text 128 as the zoom read-out shows it: without its first "&" and outer blanks.
std::string ZoomGainText(std::string text) {
    if (const auto amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

using instrument::Module;
using kovra::Ignoring;
using kovra::ValueOf;
using platform::AutomationError;
using platform::InvokeKind;
using platform::Variant;

}  // namespace

void KovraPR::BeforeZoom() {
    Ignoring([&] { surface_->HideOtherControls(); });
    Ignoring([&] { surface_->EnterZoomLayout(); });
    // Each of the zoom read-out's values on its own: one that fails leaves the others.
    // The multichannel control has no texts to take.
    std::string gain;
    Ignoring([&] { gain = ZoomGainText(Attached().GetLangString(kTextGain)); });
    Ignoring([&] { ControlCall(numbers_.OffString, InvokeKind::PropertyPut, {Variant(Attached().GetLangString(kTextOff))}); });
    Ignoring([&] { ControlCall(numbers_.MeasString, InvokeKind::PropertyPut, {Variant(Attached().GetLangString(kTextValue))}); });
    Ignoring([&] {
        const auto code = static_cast<std::int16_t>(platform::RoundHalfEven(ValueOf(Attached().MeasValue())));
        ControlCall(numbers_.ZoomMeasure, InvokeKind::PropertyPut, {Variant(code)});
    });
    Ignoring([&] { ControlCall(numbers_.GainString, InvokeKind::PropertyPut, {Variant(gain)}); });
    Ignoring([&] { ControlCall(numbers_.GainValue, InvokeKind::PropertyPut, {Variant(ValueOf(Attached().Gain()))}); });
    zoomed_ = true;
}

void KovraPR::ZoomKey(std::int16_t key) {
    instrument::VOXTRA& channel = Attached();
    switch (key) {
    case 1:
    case 2:
        if (Module().DGSActive) return;
        key == 1 ? channel.Gain()->Increment() : channel.Gain()->Decrement();
        ControlCall(numbers_.GainValue, InvokeKind::PropertyPut, {Variant(ValueOf(channel.Gain()))});
        break;
    case 3:
    case 4: {
        key == 3 ? channel.MeasValue()->Increment() : channel.MeasValue()->Decrement();
        const auto code = static_cast<std::int16_t>(platform::RoundHalfEven(ValueOf(channel.MeasValue())));
        ControlCall(numbers_.ZoomMeasure, InvokeKind::PropertyPut, {Variant(code)});
        break;
    }
    default: break;
    }
}

void KovraPR::OnAScanEvent(platform::DispId event, platform::Args& a) {
    if (event == 0) return;
    const AScanNumbers& n = numbers_;
    // The acquisition's own reports are no user action; a channel picked, a gate dragged
    // or a zoom key is.
    if (event != n.NewFFTMeasure && event != n.HighestFFTChanged) TakeButtons();
    // The multichannel control's events carry the channel first; the single-channel
    // control's are all this window's.
    const std::size_t first = n.channelArgument ? 1 : 0;
    const auto ours = [&] { return !n.channelArgument || (a.at(0).ToInt16() == channelIndex_ && channelIndex_ >= 0); };
    if (event == n.ActiveChannelChanged) {
        const auto active = surface_->AScanControl()->Get(polyva::id::ActiveChannel).ToInt16();
        if (active == channelIndex_) return;
        DetachChannel(SaveFailure::Tell);
        channelIndex_ = active;
        AttachChannel();
    } else if (event == n.HighestFFTChanged) {
        instrument::VOXTRA* channel = ChannelAt(n.channelArgument ? a.at(0).ToInt16() : channelIndex_);
        if (!channel) throw AutomationError(platform::err::SubscriptOutOfRange);
        platform::Args index;
        if (n.channelArgument) index.push_back(a.at(0));
        channel->HighFFT()->SetMaxValue(ControlCall(n.HighestFFTFreq, InvokeKind::PropertyGet, index).ToSingle());
    } else if (event == n.NewFFTMeasure) {
        if (!ours()) return;
        if (auto panel = surface_->FFTPanel()) {
            panel->Call(ladrin::fft::NewFFTMeasure, a.at(first), a.at(first + 1), a.at(first + 2));
        }
    } else if (event == n.GateMouseMove) {
        if (!ours()) return;
        instrument::VOXTRA& channel = Attached();
        const bool b = a.at(first).ToInt16() != 0;
        (b ? channel.BStart() : channel.AStart())->SetValue(a.at(first + 1).ToSingle());
        (b ? channel.BWidth() : channel.AWidth())->SetValue(a.at(first + 2).ToSingle());
        (b ? channel.BThreshold() : channel.AThreshold())->SetValue(a.at(first + 3).ToSingle());
    } else if (event == n.BeforeZoom) {
        BeforeZoom();
    } else if (event == n.AfterZoom) {
        surface_->LeaveZoomLayout();
        surface_->ShowHiddenControls();
        zoomed_ = false;
    } else if (event == n.ZoomKey) {
        ZoomKey(a.at(0).ToInt16());
    } else if (event == n.BeforeMulti) {
        Ignoring([&] { surface_->HideOtherControls(); });
        multiView_ = true;
        Ignoring([&] { surface_->EnterMultiLayout(); });
    } else if (event == n.AfterMulti) {
        surface_->LeaveMultiLayout();
        multiView_ = false;
        surface_->ShowHiddenControls();
        for (FormButtonId id : {FormButtonId::optCH1M, FormButtonId::optCH2M, FormButtonId::CmdTBSM}) {
            SetButton(id, window_member::kVisible, false);
        }
    }
    // The dB/mm events are the channel's.
}

void KovraPR::OnFFTPanelEvent(platform::DispId event, platform::Args& a) {
    if (event != static_cast<platform::DispId>(ladrin::FFTEvent::StartVisualFFT)) return;
    ControlCall(numbers_.StartVisualFFT, InvokeKind::Method, {a.at(0), a.at(1)});
}

}  // namespace window
