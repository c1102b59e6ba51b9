// The instrument window's reactions: read-out and lamps, timers and the PRF guard, hot
// keys, command buttons, channel selection and the A-scan control's events.
#include <cmath>
#include <stdexcept>

#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/gfx/Color.h"
#include "platform/outside/IParamControl.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/PictureSurface.h"
#include "window/KovraPR.h"
#include "window/ReadoutText.h"

namespace window {

namespace {

using instrument::Module;
using platform::AutomationError;
using platform::InvokeKind;
using platform::Variant;
namespace colors = platform::gfx::colors;

constexpr std::int16_t kFFTDisplay = 4;
constexpr std::int16_t kRFDisplay = 3;
constexpr std::int16_t kDGSMode = 4;
constexpr std::int16_t kLastPage = 7;
constexpr std::int16_t kDeltaSCode = 14;

float ValueOf(const std::shared_ptr<instrument::PRProperty>& setting) { return setting ? setting->Value() : 0.0f; }

bool ShowsFFT(instrument::VOXTRA* channel) { return channel && ValueOf(channel->Display()) == kFFTDisplay; }

// Language texts of the zoom read-out.
constexpr std::int32_t kTextOff = 110;
constexpr std::int32_t kTextValue = 115;
constexpr std::int32_t kTextGain = 128;

// Text 128 as the zoom read-out shows it: without its first "&" and outer blanks.
std::string ZoomGainText(std::string text) {
    if (const auto amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A step of a hot-key handler whose failure is passed over.
template <class F>
void Ignoring(F&& step) {
    try {
        step();
    } catch (const AutomationError&) {
    }
}

}  // namespace

void KovraPR::ConnectSlots() {
    slotEvents_.clear();
    for (int n = 1; n <= 5; ++n) {
        const PanelSlot slot = surface_->Slot(n);
        if (!slot.value) continue;
        auto focus = [value = slot.value] { value->SetFocus(); };
        if (slot.button) {
            slotEvents_.emplace_back(slot.button->StepUp.Connect(focus));
            slotEvents_.emplace_back(slot.button->StepDown.Connect(focus));
            slotEvents_.emplace_back(slot.button->NextStep.Connect(focus));
        }
        if (slot.label) {
            slotEvents_.emplace_back(slot.label->Click.Connect(focus));
            slotEvents_.emplace_back(slot.value->GotFocus.Connect([label = slot.label] { label->SetForeColor(colors::White); }));
            slotEvents_.emplace_back(slot.value->LostFocus.Connect([label = slot.label] { label->SetForeColor(colors::Yellow); }));
        }
    }
    // On the DAC/TCG page a double click on the DAC mode's value, or on its caption with
    // Shift and Ctrl held down, turns a DGS curve into a DAC curve.
    const PanelSlot dacMode = surface_->Slot(2);
    if (dacMode.value) {
        slotEvents_.emplace_back(dacMode.value->DblClick.Connect([this] {
            if (MenuNo() == 6) Attached().ChangeDGS2DAC();
        }));
    }
    if (dacMode.label) {
        slotEvents_.emplace_back(dacMode.label->DblClick.Connect([this] {
            using platform::ui::KeyShift;
            const KeyShift held = surface_->HeldKeys();
            if (MenuNo() == 6 && Has(held, KeyShift::Shift) && Has(held, KeyShift::Ctrl)) Attached().ChangeDGS2DAC();
        }));
    }
    ConnectHelp();
}

// --- Read-out and alarm lamps.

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
    box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), box.BackColor());
    if (!lit) return;
    const platform::gfx::Color colour = gate == 0 ? colors::Green : colors::Blue;
    const double cx = box.ScaleWidth() / 2;
    const double cy = box.ScaleHeight() / 2 - 1;
    const double r = std::floor(platform::RoundHalfEven(box.ScaleWidth()) / 2) - 1;
    for (double dy = -r; dy <= r; dy += 1) {
        const double half = std::floor(std::sqrt(r * r - dy * dy));
        box.FillBox(cx - half, cy + dy, cx + half, cy + dy, colour);
    }
}

void KovraPR::Auto_Meas() {
    if (channelIndex_ == -1) return;
    instrument::VOXTRA& channel = Attached();
    auto& caption = surface_->MeasureCaption();
    caption.FillBox(0, 0, caption.ScaleWidth(), caption.ScaleHeight(), caption.BackColor());
    DrawLamp(0, false);
    DrawLamp(1, false);
    if (ValueOf(channel.Display()) == kFFTDisplay) return;
    auto ascan = surface_->AScanControl();
    if (!ascan) return;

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
    if (ValueOf(channel.MeasValue()) == 0) {
        ChannelCall(numbers_.MeasOff, InvokeKind::Method, {});
        if (zoomed_) {
            ChannelCall(numbers_.GetMeasurement, InvokeKind::Method,
                        {Variant(std::int16_t{0}), Variant::Ref(result), Variant::Ref(flag)});
        }
        return;
    }
    const int decimals = ReadoutText::LengthDecimals(Module().UnitFactor, ValueOf(channel.Range()));
    const auto code = static_cast<std::int16_t>(platform::RoundHalfEven(ValueOf(channel.MeasValue())));
    ChannelCall(numbers_.GetMeasurement, InvokeKind::Method, {Variant(code), Variant::Ref(result), Variant::Ref(flag)});
    const auto text = ReadoutText::Format(code, result, flag, decimals, Module().UnitText);
    if (code == kDeltaSCode && Module().DeltaSToolOpen && tools_ && (flag == 0 || flag == 1)) {
        // The tool takes the value as the read-out rounds it; below the threshold, none.
        tools_->DeltaSValue(flag == 0 ? std::optional<float>(static_cast<float>(platform::RoundHalfEven(result, decimals)))
                                      : std::nullopt);
    }
    if (text) PrintMeasureCaption(*text);
}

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

// --- Timers and hot keys.

void KovraPR::Timer1Tick() {
    if (!surface_->TimerOn(FormTimer::Timer1)) return;
    if (Single()) {
        if (Module().OverloadPollOn) guard_.Tick({ChannelAt(0)});
        Auto_Meas();
        return;
    }
    const bool fft = ShowsFFT(ChannelAt(0)) || ShowsFFT(ChannelAt(1));
    if (ButtonEnabled(FormButtonId::optChannelBoth) == fft) SetButton(FormButtonId::optChannelBoth, "Enabled", !fft);
    if (channelIndex_ == -1) {
        // Either board's overload lowers that board's own rate.
        guard_.Tick({ChannelAt(0), ChannelAt(1)});
    } else {
        guard_.Tick({ChannelAt(channelIndex_)});
    }
    Auto_Meas();
}

void KovraPR::QueueAction(std::int16_t action) {
    pendingAction_ = action;
    surface_->SetTimer(FormTimer::Timer2, true);
}

void KovraPR::PressSlot(int n) {
    const PanelSlot slot = surface_->Slot(n);
    if (surface_->ValueHasFocus(n)) {
        if (slot.button) slot.button->Activate();
    } else if (slot.value) {
        slot.value->SetFocus();
    }
}

void KovraPR::HotKeyPressed(std::int32_t keyIndex) {
    if (Module().HotKeysBlocked) return;
    const int key = static_cast<std::int16_t>(keyIndex & 0xFFFF);
    if (key == 6) {
        QueueAction(0);
        return;
    }
    if (channelIndex_ == -1) {
        if (key == 1) Ignoring([&] { Click(FormButtonId::optCH1M); });
        if (key == 2) Ignoring([&] { Click(FormButtonId::optCH2M); });
        if (key == 8) QueueAction(3);
        return;
    }
    if (zoomed_) return;
    if (key >= 1 && key <= 5) {
        Ignoring([&] { PressSlot(key); });
        return;
    }
    switch (key) {
    case 7: Ignoring([&] { Click(FormButtonId::CmdMenuRight); }); break;
    case 8: QueueAction(1); break;
    case 9: QueueAction(2); break;
    case 10:
        if (ButtonEnabled(FormButtonId::CmdPrint)) Ignoring([&] { Click(FormButtonId::CmdPrint); });
        break;
    case 11: Ignoring([&] { Click(FormButtonId::CmdOpen); }); break;
    case 12: Ignoring([&] { Click(FormButtonId::CmdSave); }); break;
    default: break;
    }
}

void KovraPR::Timer2Tick() {
    if (!surface_->TimerOn(FormTimer::Timer2)) return;
    surface_->SetTimer(FormTimer::Timer2, false);
    auto ascan = surface_->AScanControl();
    switch (pendingAction_) {
    case 0:
        if (channelIndex_ == -1) {
            const bool unfreeze = channels_[0]->IsFreezed();
            for (auto& channel : channels_) unfreeze ? channel->UnFreeze() : channel->Freeze();
            if (ascan) {
                for (std::int16_t i = 0; i < 2; ++i) ascan->Call(unfreeze ? polyva::id::UnFreeze : polyva::id::Freeze, i);
            }
        } else if (ButtonEnabled(FormButtonId::CmdFreeze)) {
            // The channel runs the freeze cycle on its button's click.
            if (auto button = surface_->Button(FormButtonId::CmdFreeze); button && button->Events()) {
                button->Events()->Raise(window_member::kClickEvent);
            }
        }
        break;
    case 1:
        if (channelIndex_ == -1) {
            Click(FormButtonId::CmdTBSM);
        } else if (Single()) {
            // The engine holds the special button and answers its click.
            if (auto button = surface_->Button(FormButtonId::CmdTbs); button && button->Events() && ButtonEnabled(FormButtonId::CmdTbs)) {
                button->Events()->Raise(window_member::kClickEvent);
            }
        } else if (ButtonEnabled(FormButtonId::CmdTbs)) {
            auto self = shared_from_this();
            IPressed.Emit();
        }
        break;
    case 2:
        if (ButtonEnabled(FormButtonId::CmdDGS)) {
            // The DGS setup belongs to the channel, which has it on its DGS button.
            if (auto button = surface_->Button(FormButtonId::CmdDGS); button && button->Events()) {
                button->Events()->Raise(window_member::kClickEvent);
            }
        }
        break;
    case 3: Click(FormButtonId::CmdTBSM); break;
    default: break;
    }
}

// --- Command buttons and channel selection.

void KovraPR::Click(FormButtonId id) {
    switch (id) {
    case FormButtonId::CmdExit:
        if (Single()) {
            // The engine saves its settings and unloads the window.
            auto self = shared_from_this();
            UnloadRequest.Emit();
        } else {
            SaveBothAndRaise(UnloadRequest);
        }
        break;
    case FormButtonId::CmdTBSM: SaveBothAndRaise(IPressedD); break;
    case FormButtonId::CmdMenuLeft: MenuStep(-1); break;
    case FormButtonId::CmdMenuRight: MenuStep(1); break;
    case FormButtonId::CmdOpen: RunParameterFile(true); break;
    case FormButtonId::CmdSave: RunParameterFile(false); break;
    case FormButtonId::CmdPrint:
        if (surface_->PrinterInstalled()) Attached().PrintResults();
        break;
    case FormButtonId::CmdAmp: OpenFiringLevel(); break;
    case FormButtonId::cmdDBMM: RunDBMMDialog(); break;
    case FormButtonId::CmdDelta: RunMeasuringTools(); break;
    case FormButtonId::CmdTbs: {
        // The instrument takes this button as its special button; in the single-channel
        // build the engine holds it and answers the click itself.
        if (Single()) break;
        auto self = shared_from_this();
        SpecialClick.Emit();
        break;
    }
    case FormButtonId::optChannel1: SelectChannel1(); break;
    case FormButtonId::optChannel2: SelectChannel2(); break;
    case FormButtonId::optChannelBoth: SelectBoth(); break;
    case FormButtonId::optCH1M:
        Module().TwoChannelView = false;
        SelectChannel1();
        break;
    case FormButtonId::optCH2M:
        Module().TwoChannelView = false;
        SelectChannel2();
        break;
    default: break;  // the channel handles CmdFreeze and CmdDGS
    }
}

void KovraPR::SaveBothAndRaise(platform::Signal<>& event) {
    auto self = shared_from_this();
    BeforeUnload();
    event.Emit();
}

void KovraPR::MenuStep(int delta) {
    int page = MenuNo() + delta;
    if (page < 0) page = kLastPage;
    if (page > kLastPage) page = 0;
    SetMenuNo(static_cast<std::int16_t>(page));
}

void KovraPR::RunParameterFile(bool open) {
    instrument::VOXTRA& channel = Attached();
    auto self = shared_from_this();
    auto& module = Module();
    // The file dialog is modal: the hot keys rest while it and the file work run.
    HotKeysAway away(*this, true);
    // The user learns why the file step failed; the window goes on.
    try {
        if (open) {
            channel.ParameterOpen();
            if (ValueOf(channel.DacMode()) == kDGSMode && !module.DGSEnabledFlag) channel.ChangeDGS2DAC();
        } else {
            channel.ParameterSave();
        }
    } catch (const std::exception& e) {
        surface_->ShowStatus(std::string(open ? "Open failed: " : "Save failed: ") + e.what());
    }
}

void KovraPR::OpenFiringLevel() {
    (void)Attached();  // 9 in the two-channel view, 91 without a channel
    auto channel = channels_[static_cast<std::size_t>(channelIndex_)];
    // The dialog takes the hot keys while it is open and gives them back when it goes.
    BindHotKeys(false);
    const auto place = surface_->FormPlace();
    Module().FiringDialogPosX = place.left + place.width;
    Module().FiringDialogPosY = place.top + place.height;
    surface_->ShowFiringLevel(std::move(channel), [weak = weak_from_this()] {
        if (auto window = weak.lock(); window && window->loaded_) window->BindHotKeys(true);
    });
}

void KovraPR::RunDBMMDialog() {
    auto& module = Module();
    HotKeysAway away(*this);
    const auto place = surface_->FormPlace();
    module.DBMMChannel = channelIndex_;
    module.DBMMDialogPosX = place.width + place.left;
    module.DBMMDialogPosY = place.height + place.top;
    // The dialog reaches the control through the module only while it runs.
    struct ControlLent {
        ControlLent(platform::DispatchPtr control) { Module().DBMMControl = std::move(control); }
        ~ControlLent() { Module().DBMMControl.reset(); }
    } lent(surface_->AScanControl());
    surface_->RunDBMM();
}

void KovraPR::RunMeasuringTools() {
    if (!tools_) {
        surface_->ShowStatus("This dialog is not available in this build");
        return;
    }
    ChannelPtr channel = channels_[static_cast<std::size_t>(channelIndex_ < 0 ? 0 : channelIndex_)];
    if (channelIndex_ < 0 || !channel) throw AutomationError(platform::err::SubscriptOutOfRange);
    // The tools take the hot keys while they are open; the window has them back after.
    auto self = shared_from_this();
    UpdateMeasureToolFlags();
    {
        HotKeysAway away(*this);
        tools_->RunMenu();
    }
    auto& module = Module();
    switch (module.MeasToolChoice) {
    case 1: {
        HotKeysAway away(*this);
        tools_->RunCurveThick(channel);
        break;
    }
    case 3:
        // Modeless: the window keeps its timers and hot keys and feeds the tool.
        module.DeltaSToolOpen = true;
        module.DeltaSForm = self;
        module.DeltaSChannel = channel;
        tools_->OpenDeltaS();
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
    // The dialog lays its rows over the panel, its first caption on the window's.
    const auto caption = tools_->PanelCaptionOnScreen();
    module.AutoCalAnchorX = static_cast<float>(caption.x);
    module.AutoCalAnchorY = static_cast<float>(caption.y);
    // A calibration that cannot be shown raises to the click; the hot keys come back.
    tools_->RunAutoCalibration(channel);
}

KovraPR::HotKeysAway::HotKeysAway(KovraPR& window, bool block) : window_(window), block_(block) {
    if (block_) Module().HotKeysBlocked = true;
    window_.BindHotKeys(false);
}

KovraPR::HotKeysAway::~HotKeysAway() {
    if (block_) Module().HotKeysBlocked = false;
    if (window_.loaded_) window_.BindHotKeys(true);
}

void KovraPR::SelectChannel1() {
    auto ascan = surface_->AScanControl();
    SetButton(FormButtonId::CmdTbs, "Enabled", true);
    DetachChannel();
    if (ascan) ascan->Put(polyva::id::MultiMode, false);
    channelIndex_ = 0;
    AttachChannel();
    channels_[0]->Fire(true);
    if (ascan) ascan->Put(polyva::id::SingleChannel, std::int16_t{0});
    channels_[1]->Fire(false);
    SetMenuNo(0);
}

void KovraPR::SelectChannel2() {
    auto ascan = surface_->AScanControl();
    SetButton(FormButtonId::CmdTbs, "Enabled", false);
    DetachChannel();
    channelIndex_ = 1;
    AttachChannel();
    channels_[1]->Fire(true);
    if (ascan) ascan->Put(polyva::id::SingleChannel, std::int16_t{1});
    channels_[0]->Fire(false);
    if (ascan) ascan->Put(polyva::id::MultiMode, false);
    SetMenuNo(0);
}

void KovraPR::SelectBoth() {
    auto ascan = surface_->AScanControl();
    DetachChannel();
    for (auto& channel : channels_) {
        if (ShowsFFT(channel.get())) channel->Display()->SetValue(kRFDisplay);
    }
    for (std::int16_t i = 0; i < 2; ++i) {
        auto& channel = channels_[static_cast<std::size_t>(i)];
        if (!channel->IsFreezed()) continue;
        channel->UnFreeze();
        if (ascan) ascan->Call(polyva::id::UnFreeze, i);
    }
    SetButton(FormButtonId::CmdTbs, "Enabled", false);
    Module().TwoChannelView = true;
    surface_->SetCaption(kDesignCaption);
    channelIndex_ = -1;
    channels_[1]->Fire(true);
    channels_[0]->Fire(true);
    if (ascan) ascan->Put(polyva::id::MultiMode, true);
}

// --- The A-scan control's and the FFT panel's events.

void KovraPR::BeforeZoom() {
    Ignoring([&] { surface_->HideOtherControls(); });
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
    // The multichannel control's events carry the channel first; the single-channel
    // control's are all this window's.
    const std::size_t first = n.channelArgument ? 1 : 0;
    const auto ours = [&] { return !n.channelArgument || (a.at(0).ToInt16() == channelIndex_ && channelIndex_ >= 0); };
    if (event == n.ActiveChannelChanged) {
        const auto active = surface_->AScanControl()->Get(polyva::id::ActiveChannel).ToInt16();
        if (active == channelIndex_) return;
        DetachChannel();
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
