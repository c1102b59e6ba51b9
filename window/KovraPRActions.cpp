// The instrument window's command buttons, the panel slots' clicks and focus, and the
// choice of channel (one of the two, or both side by side).
#include <cstdint>
#include <optional>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/gfx/Color.h"
#include "platform/outside/IParamControl.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/PictureSurface.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"
#include "window/UnsavedSettings.h"

namespace window {

namespace {

using instrument::Module;
using kovra::kRFDisplay;
using kovra::ShowsFFT;
namespace colors = platform::gfx::colors;

constexpr std::int16_t kLastPage = 7;

}  // namespace

void KovraPR::ConnectSlots() {
    slotEvents_.clear();
    for (int n = 1; n <= 5; ++n) {
        const PanelSlot slot = surface_->Slot(n);
        if (!slot.value) continue;
        // A step pressed here (or by hot key) reaches the bound setting after this handler.
        auto focus = [this, value = slot.value] {
            TakeButtons();
            value->SetFocus();
        };
        if (slot.button) {
            Listen(slot.button->StepUp, focus);
            Listen(slot.button->StepDown, focus);
            Listen(slot.button->NextStep, focus);
        }
        if (slot.label) {
            Listen(slot.label->Click, focus);
            Listen(slot.value->GotFocus, [label = slot.label] { label->SetForeColor(colors::White); });
            Listen(slot.value->LostFocus, [label = slot.label] { label->SetForeColor(colors::Yellow); });
        }
    }
    // On the DAC/TCG page a double click on the DAC mode's value, or on its caption with
    // Shift and Ctrl held down, turns a DGS curve into a DAC curve.
    const PanelSlot dacMode = surface_->Slot(2);
    if (dacMode.value) {
        Listen(dacMode.value->DblClick, [this] {
            TakeButtons();
            if (MenuNo() == 6) Attached().ChangeDGS2DAC();
        });
    }
    if (dacMode.label) {
        Listen(dacMode.label->DblClick, [this] {
            using platform::ui::KeyShift;
            TakeButtons();
            const KeyShift held = surface_->HeldKeys();
            if (MenuNo() == 6 && Has(held, KeyShift::Shift) && Has(held, KeyShift::Ctrl)) Attached().ChangeDGS2DAC();
        });
    }
    ConnectHelp();
}

// --- Command buttons.

// Without a printer the report goes to a PDF file in the results folder, as the
// platform prints; the user is told where it went.
void KovraPR::PrintReport(instrument::VOXTRA& channel) {
    const bool printer = surface_->PrinterInstalled();
    const std::optional<std::filesystem::path> before = platform::print::LastPdfFile();
    bool printed = false;
    SayingWhyItFailed("Print failed: ", [&] {
        channel.PrintResults();
        printed = true;
    });
    const std::optional<std::filesystem::path> pdf = platform::print::LastPdfFile();
    if (printed && !printer && pdf && pdf != before)
        surface_->ShowStatus("No printer: the report was saved as " + pdf->string());
}

void KovraPR::Click(FormButtonId id) {
    // Every button of the form, the channel's freeze and DGS buttons too: this window's
    // click handler runs before the channel's.
    TakeButtons();
    switch (id) {
    case FormButtonId::CmdExit: Close(); break;
    case FormButtonId::CmdTBSM: SaveBothAndRaise(IPressedD, "Go on to the t-B-scan without them?"); break;
    case FormButtonId::CmdMenuLeft: MenuStep(-1); break;
    case FormButtonId::CmdMenuRight: MenuStep(1); break;
    case FormButtonId::CmdOpen: RunParameterFile(true); break;
    case FormButtonId::CmdSave: RunParameterFile(false); break;
    case FormButtonId::CmdPrint: PrintReport(Attached()); break;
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
        // The option row shows the view it leads back to.
        SetButton(FormButtonId::optChannel1, "Value", true);
        SelectChannel1();
        break;
    case FormButtonId::optCH2M:
        Module().TwoChannelView = false;
        SetButton(FormButtonId::optChannel2, "Value", true);
        SelectChannel2();
        break;
    default: break;  // the channel handles CmdFreeze and CmdDGS
    }
}

void KovraPR::Close() {
    auto self = shared_from_this();
    // The single-channel engine saves its settings (asking the same) and unloads the window.
    if (Single()) {
        UnloadRequest.Emit();
        return;
    }
    SaveBothAndRaise(UnloadRequest, "Close without saving them?");
}

void KovraPR::SaveBothAndRaise(platform::Signal<>& event, const char* question) {
    auto self = shared_from_this();
    const std::int16_t hadChannel = channelIndex_;
    const std::int16_t hadPage = MenuNo();
    std::string why;
    if (!SavedOrLetGo([this] { BeforeUnload(); }, question, why)) {
        surface_->ShowStatus(NotSavedText(why));
        return;
    }
    // What the store refused stays in memory; the unload's own save would only fail again.
    if (!why.empty() && &event == &UnloadRequest) settingsLetGo_ = true;
    event.Emit();
    // The t-B-scan is the host's. A window the host keeps is the one the user had: the
    // saves left channel 2 bound, with its menu over the two-channel view. A view the
    // user chose meanwhile (in a host's loop) stays.
    if (&event == &IPressedD && loaded_ && hadChannel == -1 && channelIndex_ == 1 && Module().TwoChannelView)
        BackToChannel(hadChannel, hadPage);
}

void KovraPR::MenuStep(int delta) {
    int page = MenuNo() + delta;
    if (page < 0) page = kLastPage;
    if (page > kLastPage) page = 0;
    SetMenuNo(static_cast<std::int16_t>(page));
}

// --- Channel selection.

void KovraPR::SelectChannel1() {
    auto ascan = surface_->AScanControl();
    SetButton(FormButtonId::CmdTbs, "Enabled", true);
    DetachChannel(loaded_ ? SaveFailure::Tell : SaveFailure::Raise);
    if (ascan) ascan->Put(polyva::id::MultiMode, false);
    channelIndex_ = 0;
    AttachChannel();
    Channel(0).Fire(true);
    if (ascan) ascan->Put(polyva::id::SingleChannel, std::int16_t{0});
    Channel(1).Fire(false);
    SetMenuNo(0);
}

void KovraPR::SelectChannel2() {
    auto ascan = surface_->AScanControl();
    SetButton(FormButtonId::CmdTbs, "Enabled", false);
    DetachChannel(loaded_ ? SaveFailure::Tell : SaveFailure::Raise);
    channelIndex_ = 1;
    AttachChannel();
    Channel(1).Fire(true);
    if (ascan) ascan->Put(polyva::id::SingleChannel, std::int16_t{1});
    Channel(0).Fire(false);
    if (ascan) ascan->Put(polyva::id::MultiMode, false);
    SetMenuNo(0);
}

void KovraPR::SelectBoth() {
    auto ascan = surface_->AScanControl();
    DetachChannel(loaded_ ? SaveFailure::Tell : SaveFailure::Raise);
    for (int i = 0; i < 2; ++i) {
        if (ShowsFFT(&Channel(i))) Channel(i).Display()->SetValue(kRFDisplay);
    }
    for (std::int16_t i = 0; i < 2; ++i) {
        instrument::VOXTRA& channel = Channel(i);
        if (!channel.IsFreezed()) continue;
        channel.UnFreeze();
        if (ascan) ascan->Call(polyva::id::UnFreeze, i);
    }
    SetButton(FormButtonId::CmdTbs, "Enabled", false);
    Module().TwoChannelView = true;
    surface_->SetCaption(kDesignCaption);
    channelIndex_ = -1;
    Channel(1).Fire(true);
    Channel(0).Fire(true);
    if (ascan) ascan->Put(polyva::id::MultiMode, true);
}

}  // namespace window
