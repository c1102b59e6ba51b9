#include "engine/Kovra.h"

#include <utility>

#include "display/KovraDig.h"
#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "instrument/BoardPort.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "instrument/PRWindows.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/PictureSurface.h"

namespace engine {

namespace {

using platform::AutomationError;
using platform::Variant;

constexpr const char* kDGSButton = "CmdDGS";

// The picture box the window hands over, as the surface the display part draws the
// caption on; any other object is the wrong kind.

platform::ui::PictureSurface* AsPictureBox(const instrument::VOXTRA::Object& object) {
    if (!object) return nullptr;
    auto* surface = dynamic_cast<platform::ui::PictureSurface*>(object.get());
    if (!surface) throw AutomationError(platform::err::TypeMismatch);
    return surface;
}

}  // namespace

Kovra::Kovra(ChannelPolicy policy) : policy_(std::move(policy)) {
    // Library-wide state that every channel's creation sets afresh.
    instrument::Module().ResetForChannelCreation();
}

Kovra::~Kovra() {
    ReleaseBoard();
    DropParts();
    menu_.Release();
    freezeButton_.Release();
    dgsButton_.Release();
    window_.reset();
    specialPic_.reset();
}

void Kovra::ReleaseBoard() {
    if (std::exchange(boardReleased_, true)) return;
    instrument::Module().ModelTag.clear();
    if (pul_) pul_->ReleaseBoard();
    if (board_) board_->Release();
}

bool Kovra::BoardsSuperseded() const { return board_ && board_->Superseded(); }

display::AScanBinding* Kovra::Binding() const noexcept { return dig_ ? dig_->Binding() : nullptr; }

display::KovraDig& Kovra::Dig() const {
    if (!dig_) throw AutomationError(platform::err::ObjectNotSet);
    return *dig_;
}

instrument::KovraPul& Kovra::Pul() const {
    if (!pul_) throw AutomationError(platform::err::ObjectNotSet);
    return *pul_;
}

instrument::KovraRec& Kovra::Rec() const {
    if (!rec_) throw AutomationError(platform::err::ObjectNotSet);
    return *rec_;
}

void Kovra::Initialize(const Variant& RegistryKeyName, const Variant& VoxtraBase, const Variant& ADBase) {
    // Each argument is taken as soon as it converts: a bad one raises and keeps what
    // came before it (a bad base leaves the new key), and the old parts stay.
    if (!RegistryKeyName.IsMissing()) regKeyName_ = RegistryKeyName.ToText();
    if (!VoxtraBase.IsMissing()) pulserBase_ = VoxtraBase.ToInt16();
    if (!ADBase.IsMissing()) adBase_ = ADBase.ToInt16();

    partConnections_.clear();
    dig_ = std::make_unique<display::KovraDig>();
    pul_ = std::make_unique<instrument::KovraPul>();
    rec_ = std::make_unique<instrument::KovraRec>();
    ConnectParts();

    try {
        // The boards are this channel's from here on: a channel that had them before
        // writes nothing more to them.
        board_ = instrument::ClaimChannelBoards(pulserBase_, adBase_, static_cast<const instrument::VOXTRA*>(this));
        pul_->SetBoard(board_);
        rec_->SetBoard(board_);
        pul_->m_ADBase = adBase_;
        if (policy_.pulserOwnsDivider) pul_->UseOwnDivider();
        pul_->SetBaseAddress(pulserBase_);
        rec_->SetBaseAddress(pulserBase_);
        dig_->SetBaseAddress(adBase_);
        dig_->SetGainProperty(rec_->Gain());

        const auto language = static_cast<std::uint32_t>(languageHandle_);
        pul_->SetLanguage(language);
        rec_->SetLanguage(language);
        dig_->SetLanguage(language);
        KeepSettings();
    } catch (...) {
        // A part a step left half made would hand members settings never made: the
        // channel answers as one never initialised, each member that needs a part with 91.
        DropParts();
        throw;
    }
}

void Kovra::DropParts() {
    partConnections_.clear();
    dig_.reset();
    pul_.reset();  // clears the firing level on the board
    rec_.reset();
}

// The parts' handlers run inside the settings' events, and a host may let the
// instrument go inside one: the channel then lives on to the end of the input.
void Kovra::KeepSettings() {
    const std::weak_ptr<void> keeper = weak_from_this();
    for (const auto& setting : {pul_->Tuning(), pul_->Damping(), pul_->PulseWidth(), pul_->PRF(), rec_->Gain(),
                                rec_->PulserMode(), rec_->BPF(), rec_->HPF(), rec_->LPF(), rec_->Freq()}) {
        if (setting) setting->SetKeeper(keeper);
    }
    dig_->SetKeeper(keeper);
    for (std::size_t i = 0; i < display::kDigSettingCount; ++i) {
        if (const auto& setting = dig_->Setting(static_cast<display::DigSetting>(i))) setting->SetKeeper(keeper);
    }
}

std::int16_t Kovra::ChannelID() { return Dig().ChannelID(); }

void Kovra::ChannelID(std::int16_t id) {
    Dig().SetChannelID(id);
    Pul().SetChannelID(id);
}

void Kovra::Fire(bool State) { policy_.fire(Pul(), State); }

void Kovra::AScan(Object control) {
    if (control && !policy_.acceptsAScan(*control)) throw AutomationError(platform::err::TypeMismatch);
    display::KovraDig& dig = Dig();
    auto binding = control ? policy_.bindAScan(control, [&dig] { return dig.ChannelID(); }) : nullptr;
    dig.SetAScan(control, std::move(binding));
    Pul().SetAScan(control);
}

void Kovra::AScanPicture(Object pictureBox) {
    // The frozen picture lives in the control; the box is kept for its visibility.
    Dig().SetAScanPicture(nullptr);
    ascanPicture_ = std::move(pictureBox);
}

void Kovra::MeasureDisplay(Object pictureBox) {
    Dig().SetMeasureDisplay(AsPictureBox(pictureBox));
    measureDisplay_ = std::move(pictureBox);
}

void Kovra::MyMenu(Object menu) {
    menu_.Hold(std::move(menu), weak_from_this(), [this](platform::DispId event, platform::Args&) {
        if (event == static_cast<platform::DispId>(ladrin::MenuEvent::MenuChanged)) OnMenuChanged();
    });
    if (menu_) menu_->Put(ladrin::menu::MultilinID, Variant::Ref(languageHandle_));
}

void Kovra::MyFFTPanel(Object panel) {
    fftPanel_.Hold(std::move(panel), weak_from_this(), [this](platform::DispId event, platform::Args&) {
        if (event == static_cast<platform::DispId>(ladrin::FFTEvent::StartMeasure)) OnStartMeasure();
    });
}

void Kovra::FreezeButton(Object button) {
    freezeButton_.Release();
    freezeButton_.Hold(std::move(button), weak_from_this(), [this](platform::DispId event, platform::Args&) {
        if (event == window_member::kClickEvent) CycleFreeze();
    });
    if (!freezeButton_) return;
    if (instrument::Module().GainFrozen)
        Freeze();
    else
        UnFreeze();
}

void Kovra::SpecialButton(Object button) {
    specialButton_.Hold(std::move(button), weak_from_this(), [this](platform::DispId event, platform::Args&) {
        if (event == window_member::kClickEvent) NotifySpecialButton();
    });
}

void Kovra::BigScreen(Object window) {
    if (!window) {
        window_.reset();
        dgsButton_.Release();
        if (runningDGS_) runningDGS_->End();
        return;
    }
    // Only the instrument window has a DGS button: anything else is refused before it is
    // kept, so the real window can still come.
    Object button;
    try {
        button = window->GetByName(kDGSButton).ToObject();
    } catch (const AutomationError&) {
        throw AutomationError(platform::err::TypeMismatch);
    }
    if (window_) return;
    window_ = std::move(window);
    dgsButton_.Hold(std::move(button), weak_from_this(), [this](platform::DispId event, platform::Args&) {
        if (event == window_member::kClickEvent) RunDGSSetup();
    });
    SetNewPulserReceiverCaption();
}

void Kovra::Caption(const std::string& caption) {
    if (window_) window_->PutByName(window_member::kCaption, caption);
}

std::string Kovra::Caption() { return window_ ? window_->GetByName(window_member::kCaption).ToText() : std::string(); }

void Kovra::Enabled(bool enabled) {
    enabled_ = enabled;
    if (!Dig().DGSMode()) {
        Pul().SetEnabled(enabled);
        Rec().SetEnabled(enabled);
        Dig().SetEnabled(enabled);
    }
    if (menu_ && enabled) menu_->Put(ladrin::menu::MenuNo, menuNo_);
}

void Kovra::HidePRWindow() {
    if (const Object window = window_) {
        SaveSettings();
        if (auto* form = dynamic_cast<instrument::PRWindow*>(window.get())) form->Unload();
        BigScreen(nullptr);
    }
    Fire(false);
}

std::string Kovra::MetricSystem() { return instrument::Module().UnitText; }

}  // namespace engine
