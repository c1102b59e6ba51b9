// The single-channel build's window: one engine, attached once while the form loads and
// let go of when it unloads; the engine owns the window and saves its own settings.
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/portio/PortIO.h"
#include "window/KovraPR.h"
#include "window/PanelBinding.h"

namespace window {

namespace {

using instrument::Module;
using platform::InvokeKind;
using platform::Variant;

// Whether a pulser board answers at the engine's port base.
bool BoardAnswers(instrument::VOXTRA& engine) {
    const auto port = static_cast<std::uint32_t>(static_cast<std::int32_t>(engine.VoxtraBase()) + KovraPR::kBoardIdOffset);
    return (platform::portio::Inport(port) & 0xFF) == KovraPR::kBoardAnswer;
}

}  // namespace

void KovraPR::LoadSingle() {
    ConnectEvents();
    ConnectSlots();
    auto& module = Module();
    RegisterButtons();
    ControlCall(numbers_.ColorScheme, InvokeKind::PropertyPut, {Variant(module.AScanColorScheme)});
    ControlCall(numbers_.MeasUnit, InvokeKind::PropertyPut, {Variant(module.UnitText)});
    SetButton(FormButtonId::CmdDelta, window_member::kVisible, false);
    SetButton(FormButtonId::CmdAmp, window_member::kVisible, false);

    CreateResultsFolders();

    zoomed_ = false;
    module.HotKeysBlocked = false;
    BindHotKeys(true);
    guard_.Reset();
    // Only a board that answers is watched for overload, for the window's whole life.
    module.OverloadPollOn = BoardAnswers(Attached());
    module.DeltaSToolOpen = false;
    surface_->Centre();
    module.DGSStepChoice = 2;
    // Handing the engine the control starts its acquisition: the window starts nothing.
    AttachSingle();
    surface_->SetTimer(FormTimer::Timer1, true);
    IniSurface();
    surface_->PlaceAScanPicture();
    loaded_ = true;
}

void KovraPR::AttachSingle() {
    instrument::VOXTRA& engine = Attached();
    engine.MeasureDisplay(surface_->MeasureBox());
    engine.AScanPicture(surface_->AScanPictureBox());
    engine.MyMenu(surface_->Menu());
    engine.MyFFTPanel(surface_->FFTPanel());
    Tolerating438([&] { engine.AScan(surface_->AScanControl()); }, "Part of the A-scan control");
    engine.FreezeButton(surface_->Button(FormButtonId::CmdFreeze));
    // The engine answers its special button itself.
    engine.SpecialButton(surface_->Button(FormButtonId::CmdTbs));
    // The DGS button stays as the form has it unless the setup cannot run.
    if (!DGSTableUsable()) SetButton(FormButtonId::CmdDGS, "Enabled", false);
    engine.Enabled(true);
    PanelBinding::Bind(engine, [this](int n) { return surface_->Slot(n); });
    engine.MenuNo(std::int16_t{0});
    auto picture = surface_->AScanPictureBox();
    Tolerating438([&] { engine.InitializeFromRegistry(picture); }, "Loading the channel's stored settings");
}

void KovraPR::QueryUnloadSingle() {
    ReleaseButtons();
    CloseDeltaSTool();
    surface_->SetTimer(FormTimer::Timer1, false);
    surface_->SetTimer(FormTimer::Timer2, false);
    BindHotKeys(false);
    if (channels_.empty() || !channels_[0]) return;
    ReleaseControls(*channels_[0]);
    channels_[0].reset();
}

}  // namespace window
