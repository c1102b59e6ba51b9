#include "window/KovraPR.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "controls/menu/LadrinIds.h"
#include "display/DGSCurve.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/base/SystemReason.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SaveTemp.h"
#include "platform/outside/Wembra.h"
#include "platform/registry/Registry.h"
#include "window/PanelBinding.h"
#include "window/UnsavedSettings.h"

namespace window {

namespace {

using instrument::Module;
using platform::AutomationError;
using platform::Variant;

constexpr platform::DispId kCaptionId = 1;
constexpr platform::DispId kDGSButtonId = 2;
constexpr platform::DispId kSaveOpenId = 3;
constexpr platform::DispId kIniSurfaceId = 4;
// The form's own members that the DGS setup uses around its dialog (places in twips).
constexpr platform::DispId kEnabledId = 5;
constexpr platform::DispId kLeftId = 6;
constexpr platform::DispId kTopId = 7;
constexpr platform::DispId kWidthId = 8;
constexpr platform::DispId kHeightId = 9;
constexpr platform::DispId kZOrderId = 10;

// Language texts of the buttons.
constexpr std::int32_t kTextLanguageName = 100;
constexpr std::int32_t kTextClose = 103;
constexpr std::int32_t kTextFreeze = 108;
constexpr std::int32_t kTextUnfreeze = 109;
constexpr std::int32_t kTextDGS = 124;
constexpr std::int32_t kTextSave = 125;
constexpr std::int32_t kTextOpen = 126;
constexpr std::int32_t kTextPrint = 127;
constexpr std::int32_t kTextPeak = 321;

std::filesystem::path MappedFolder(const char* windowsPath) {
    auto path = platform::fs::MapWindowsPath(windowsPath);
    if (!path) throw AutomationError(platform::err::PathFileAccess);
    return *path;
}

}  // namespace

KovraPR::KovraPR(std::unique_ptr<KovraPRSurface> surface, Build build)
    : surface_(surface.release()),
      build_(build),
      numbers_(build == Build::Single ? AScanNumbers::SingleChannel() : AScanNumbers::Multichannel()) {
    if (Single()) channelIndex_ = 0;
}

std::shared_ptr<KovraPR> KovraPR::Create(std::unique_ptr<KovraPRSurface> surface, Build build) {
    return std::make_shared<KovraPR>(std::move(surface), build);
}

platform::Variant KovraPR::ControlCall(platform::DispId id, platform::InvokeKind kind, platform::Args args) {
    auto ascan = surface_->AScanControl();
    if (!ascan || id == 0) return {};
    return ascan->Invoke(id, kind, args);
}

platform::Variant KovraPR::ChannelCall(platform::DispId id, platform::InvokeKind kind, platform::Args args) {
    if (numbers_.channelArgument) args.insert(args.begin(), Variant(channelIndex_));
    return ControlCall(id, kind, std::move(args));
}

KovraPR::~KovraPR() {
    BindHotKeys(false);
    for (auto& [object, cookie] : sinks_) {
        if (auto* events = object->Events()) events->Disconnect(cookie);
    }
}

void KovraPR::Enter(const std::function<void()>& input) {
    const auto self = Hold();
    // The channels go before the window: an engine's end unloads the window it owns.
    std::vector<std::shared_ptr<void>> channels = HoldChannels(channels_);
    struct Release {
        std::vector<std::shared_ptr<void>>& channels;
        ~Release() { channels.clear(); }
    } release{channels};
    const bool loaded = loaded_;
    try {
        input();
    } catch (...) {
        if (loaded && !loaded_) return;
        throw;
    }
}

void KovraPR::Tolerating438(const std::function<void()>& call, const char* what) {
    try {
        call();
    } catch (const AutomationError& e) {
        if (e.Number() != platform::err::MemberNotSupported) throw;
        surface_->ShowStatus(std::string(what) + " is not available in this build");
    }
}

void KovraPR::AttachVoxtra(const instrument::ChannelList& channels) {
    if (Single()) {
        channels_.assign(1, channels.empty() ? nullptr : channels[0]);
        if (!channels_[0]) throw AutomationError(platform::err::ObjectNotSet);
        LoadSingle();
        return;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        channels_[i] = i < channels.size() ? channels[i] : nullptr;
        if (!channels_[i]) throw AutomationError(platform::err::ObjectNotSet);
    }
    Load();
}

instrument::VOXTRA* KovraPR::ChannelAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= channels_.size()) return nullptr;
    return channels_[static_cast<std::size_t>(index)].get();
}

instrument::VOXTRA& KovraPR::Channel(int index) const {
    auto* channel = ChannelAt(index);
    if (!channel) throw AutomationError(platform::err::ObjectNotSet);
    return *channel;
}

instrument::VOXTRA& KovraPR::Attached() const {
    if (channelIndex_ < 0 || static_cast<std::size_t>(channelIndex_) >= channels_.size()) throw AutomationError(platform::err::SubscriptOutOfRange);
    auto* channel = ChannelAt(channelIndex_);
    if (!channel) throw AutomationError(platform::err::ObjectNotSet);
    return *channel;
}

void KovraPR::Listen(const platform::DispatchPtr& object, platform::ConnectionPoint::Sink sink) {
    if (!object || !object->Events()) return;
    sinks_.emplace_back(object, object->Events()->Connect(Door(std::move(sink))));
}

void KovraPR::ConnectEvents() {
    // Connected before any channel takes the menu: a page chosen on it is the user's,
    // and the channel's handler shows and hides the buttons of the page.
    Listen(surface_->Menu(), [this](platform::DispId, platform::Args&) { TakeButtons(); });
    Listen(surface_->AScanControl(), [this](platform::DispId e, platform::Args& a) { OnAScanEvent(e, a); });
    Listen(surface_->FFTPanel(), [this](platform::DispId e, platform::Args& a) { OnFFTPanelEvent(e, a); });
    for (int i = 0; i < kFormButtonCount; ++i) {
        const auto id = static_cast<FormButtonId>(i);
        Listen(surface_->Button(id), [this, id](platform::DispId e, platform::Args&) {
            if (e == window_member::kClickEvent) Click(id);
        });
    }
}

void KovraPR::Load() {
    ConnectEvents();
    ConnectSlots();
    auto& module = Module();
    multiView_ = false;
    module.TwoChannelView = false;
    RegisterButtons();

    auto ascan = surface_->AScanControl();
    if (ascan) {
        ascan->Call(polyva::id::SetMultiLayout, std::int16_t{2}, std::int16_t{1}, std::int16_t{2}, std::int16_t{1});
        ascan->Put(polyva::id::ChannelOffset, std::int16_t{0}, std::int16_t{0});
        ascan->Put(polyva::id::ChannelOffset, std::int16_t{1}, module.ChannelOffset2);
        ascan->Put(polyva::id::MeasUnit, module.UnitText);
    }
    SetButton(FormButtonId::CmdDelta, window_member::kVisible, false);
    SetButton(FormButtonId::CmdAmp, window_member::kVisible, false);

    CreateResultsFolders();

    zoomed_ = false;
    module.HotKeysBlocked = false;
    BindHotKeys(true);
    guard_.Reset();
    module.DeltaSToolOpen = false;
    surface_->Centre();
    module.DGSStepChoice = 2;
    module.OverloadPollOn = true;

    // Channel 2 first: its display settings reach the control and stay there.
    channelIndex_ = 1;
    AttachChannel();
    Click(FormButtonId::optChannel1);

    if (ascan) {
        for (std::int16_t i = 0; i < 2; ++i) {
            ascan->Put(polyva::id::TOFDMode, i, module.TOFDFlag);
            ascan->Put(polyva::id::Averaging, i, module.AveragingDefault);
        }
        ascan->Call(polyva::id::StartOperation);
    }
    surface_->SetTimer(FormTimer::Timer1, true);
    IniSurface();
    surface_->PlaceAScanPicture();
    loaded_ = true;
}

void KovraPR::RegisterButtons() {
    ownButtons_ = OwnButtons{surface_->ShownButton(FormButtonId::CmdDelta), surface_->ShownButton(FormButtonId::cmdDBMM),
                             surface_->ShownButton(FormButtonId::CmdAmp)};
    TakeButtons();
}

void KovraPR::TakeButtons() {
    if (!ownButtons_) return;  // not loaded, or unloaded
    auto& module = Module();
    module.MeasToolButton = ownButtons_->measTool;
    module.DBMMButton = ownButtons_->dbmm;
    module.FiringLevelButton = ownButtons_->firingLevel;
}

void KovraPR::ReleaseButtons() {
    if (!ownButtons_) return;
    // Another window's buttons stay: that window is still open and its channel shows them.
    auto& module = Module();
    if (module.MeasToolButton == ownButtons_->measTool) module.MeasToolButton.reset();
    if (module.FiringLevelButton == ownButtons_->firingLevel) module.FiringLevelButton.reset();
    if (module.DBMMButton == ownButtons_->dbmm) module.DBMMButton.reset();
    ownButtons_.reset();
}

void KovraPR::CreateResultsFolders() {
    const auto results = MappedFolder(kResultsFolder);
    const auto pulser = MappedFolder(kPulserFolder);
    for (const auto& folder : {results, pulser}) {
        if (std::filesystem::is_directory(folder)) continue;
        std::error_code ec;
        std::filesystem::create_directory(folder, ec);
        if (ec) throw AutomationError(platform::err::PathFileAccess, "cannot create " + folder.string() + ": " + platform::SystemReason(ec));
    }
    // A report save killed in an earlier run left its temporary file here; the save/open
    // control clears its own folders when it gets the initial one.
    platform::fs::RemoveLeftoverTemps(results);
    if (auto saveOpen = surface_->SaveOpen()) saveOpen->Put(platform::outside::Wembra::kInitialFolder, std::string(kPulserFolder));
}

bool KovraPR::DGSTableUsable() const {
    const auto& module = Module();
    if (module.UnitFactor != 1.0f || !module.DGSEnabledFlag) return false;
    // The table the channel's DGS curves read, wherever the library keeps its DGS folder.
    return display::DGSCurve::TableExists();
}

void KovraPR::AttachChannel() {
    instrument::VOXTRA& channel = Attached();
    SetButton(FormButtonId::CmdDGS, "Enabled", DGSTableUsable());
    channel.MeasureDisplay(surface_->MeasureBox());
    channel.AScanPicture(surface_->AScanPictureBox());
    channel.MyMenu(surface_->Menu());
    channel.MyFFTPanel(surface_->FFTPanel());
    Tolerating438([&] { channel.AScan(surface_->AScanControl()); }, "Part of the A-scan control");
    channel.FreezeButton(surface_->Button(FormButtonId::CmdFreeze));
    PanelBinding::Bind(channel, [this](int n) { return surface_->Slot(n); });
    channel.MenuNo(std::int16_t{0});
    auto picture = surface_->AScanPictureBox();
    Tolerating438([&] { channel.InitializeFromRegistry(picture); }, "Loading the channel's stored settings");
    channel.BigScreen(shared_from_this());
    channel.Enabled(true);
}

void KovraPR::DetachChannel(SaveFailure onFailure) {
    if (channelIndex_ < 0) {
        SaveTwoChannelView(onFailure);
        return;
    }
    instrument::VOXTRA& channel = Attached();
    // A save the store refused keeps the settings in memory: the channel can still go.
    std::exception_ptr failed;
    try {
        if (onFailure != SaveFailure::Skip) Tolerating438([&] { channel.SaveToRegistry(); }, "Storing the channel's settings");
    } catch (const std::exception&) {
        if (onFailure == SaveFailure::Raise) throw;
        failed = std::current_exception();
    }
    channel.BigScreen(nullptr);
    ReleaseControls(channel);
    if (!failed) return;
    if (onFailure == SaveFailure::RaiseWhenDone) std::rethrow_exception(failed);
    if (onFailure == SaveFailure::Tell) {
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception& e) {
            surface_->ShowStatus(NotSavedText(e.what()));
        }
    }
}

// No channel is bound in the two-channel view, and the store holds each channel as it was
// when the view began. An attach loads the store, so what the view changed since (its
// unfreeze and RF display, a freeze by key 6, a host's settings) is stored first, or the
// channel the user had live comes back frozen, or the other way round. Each channel is
// bound to the A-scan control for its save, which reads a frozen trace from there.
void KovraPR::SaveTwoChannelView(SaveFailure onFailure) {
    if (onFailure == SaveFailure::Skip) return;
    auto ascan = surface_->AScanControl();
    std::exception_ptr failed;
    for (int i = 0; i < 2; ++i) {
        instrument::VOXTRA& channel = Channel(i);
        try {
            Tolerating438([&] { channel.AScan(ascan); }, "Part of the A-scan control");
            Tolerating438([&] { channel.SaveToRegistry(); }, "Storing the channel's settings");
        } catch (const std::exception&) {
            if (!failed) failed = std::current_exception();
        }
        channel.AScan(nullptr);
    }
    if (!failed) return;
    if (onFailure != SaveFailure::Tell) std::rethrow_exception(failed);
    try {
        std::rethrow_exception(failed);
    } catch (const std::exception& e) {
        surface_->ShowStatus(NotSavedText(e.what()));
    }
}

void KovraPR::ReleaseControls(instrument::VOXTRA& channel) {
    PanelBinding::Release(channel);
    channel.AScan(nullptr);
    channel.FreezeButton(nullptr);
    channel.SpecialButton(nullptr);
    channel.AScanPicture(nullptr);
    channel.MeasureDisplay(nullptr);
    channel.MyMenu(nullptr);
    channel.MyFFTPanel(nullptr);
}

void KovraPR::BeforeUnload() {
    // Every step runs, so that a save the store refuses does not keep the next one from
    // being tried; the window then ends as it always does (channel 2 attached), unless a
    // save failed: then the user may stay, and finds the channel and page they had.
    const std::int16_t hadChannel = channelIndex_;
    const std::int16_t hadPage = MenuNo();
    std::exception_ptr failed;
    const auto saving = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception&) {
            if (!failed) failed = std::current_exception();
        }
    };
    const auto save = [&](int index) {
        saving([&] { Tolerating438([&] { Channel(index).SaveToRegistry(); }, "Storing the channel's settings"); });
    };
    if (channelIndex_ != 0) {
        saving([&] { DetachChannel(SaveFailure::RaiseWhenDone); });
        channelIndex_ = 0;
        AttachChannel();
    }
    save(0);
    saving([&] { DetachChannel(SaveFailure::RaiseWhenDone); });
    channelIndex_ = 1;
    AttachChannel();
    save(1);
    if (!failed) return;
    BackToChannel(hadChannel, hadPage);
    std::rethrow_exception(failed);
}

void KovraPR::BackToChannel(std::int16_t index, std::int16_t page) {
    if (channelIndex_ != index) {
        // The channel let go was just saved, or refused: nothing to save again.
        DetachChannel(SaveFailure::Skip);
        channelIndex_ = index;
        if (index < 0) {
            // The two-channel view again: the attaches showed the menu over the traces.
            for (const auto& shown : {surface_->Menu(), surface_->FFTPanel()}) {
                if (shown) shown->PutByName(window_member::kVisible, false);
            }
            return;
        }
        AttachChannel();
    }
    // The attach opened page 0; the FFT display keeps its own page (8).
    if (page >= 0 && page <= 7 && MenuNo() != page) SetMenuNo(page);
}

void KovraPR::QueryUnload() {
    if (Single()) {
        QueryUnloadSingle();
        return;
    }
    ReleaseButtons();
    CloseDeltaSTool();
    surface_->SetTimer(FormTimer::Timer1, false);
    surface_->SetTimer(FormTimer::Timer2, false);
    BindHotKeys(false);
    // The unload is never cancelled: a save that fails reaches the caller once it is over.
    std::exception_ptr failed;
    try {
        DetachChannel(settingsLetGo_ ? SaveFailure::Skip : SaveFailure::RaiseWhenDone);
    } catch (...) {
        failed = std::current_exception();
    }
    channels_[0].reset();
    channels_[1].reset();
    if (failed) std::rethrow_exception(failed);
}

void KovraPR::CloseDeltaSTool() {
    // The tool is modeless with its window as owner: it goes with the window, and the
    // library keeps neither the window nor the channel it handed the tool. Another
    // window's tool stays open and fed.
    tools_.reset();
    auto& module = Module();
    if (module.DeltaSForm.get() != static_cast<platform::Dispatch*>(this)) return;
    module.DeltaSToolOpen = false;
    module.DeltaSForm.reset();
    module.DeltaSChannel.reset();
}

void KovraPR::Show() {
    surface_->ShowForm();
    // Settings the store could not read look lost to the user: the message line says
    // which file was kept aside.
    for (const std::string& notice : platform::registry::TakeStoreNotices()) surface_->ShowStatus(notice);
}

void KovraPR::Resized() {
    // The form shows itself again after every change of size or state, except while the
    // dual build's multi view moves it about.
    if (!loaded_ || (!Single() && multiView_)) return;
    surface_->ShowForm();
}

void KovraPR::Unload() {
    auto self = shared_from_this();
    // A single-channel window whose load failed half way has bound part of its engine:
    // its unload lets go of that as well.
    if (loaded_ || Single()) {
        loaded_ = false;
        std::exception_ptr failed;
        try {
            QueryUnload();
        } catch (...) {
            failed = std::current_exception();
        }
        surface_->CloseForm();
        if (failed) std::rethrow_exception(failed);
        return;
    }
    // The buttons it registered go with its form: no channel may show them afterwards.
    ReleaseButtons();
    channels_[0].reset();
    channels_[1].reset();
    surface_->CloseForm();
}

void KovraPR::SetCaption(const std::string& caption) { surface_->SetCaption(caption); }

void KovraPR::BindHotKeys(bool bind) {
    if (quillop_) {
        if (auto* events = quillop_->Events()) events->Disconnect(quillopCookie_);
        quillop_.reset();
    }
    if (!bind) return;
    quillop_ = Module().HotKeyNotifier;
    if (quillop_ && quillop_->Events()) {
        quillopCookie_ = quillop_->Events()->Connect(Door([this](platform::DispId, platform::Args& a) {
            if (!a.empty()) HotKeyPressed(a[0].ToInt32());
        }));
    }
}

void KovraPR::SetButton(FormButtonId id, const char* member, bool on) {
    if (auto button = surface_->Button(id)) button->PutByName(member, on);
}

bool KovraPR::ButtonEnabled(FormButtonId id) {
    auto button = surface_->Button(id);
    return button && button->GetByName("Enabled").ToBool();
}

std::int16_t KovraPR::MenuNo() {
    auto menu = surface_->Menu();
    return menu ? menu->Get(ladrin::menu::MenuNo).ToInt16() : std::int16_t{0};
}

void KovraPR::SetMenuNo(std::int16_t page) {
    if (auto menu = surface_->Menu()) menu->Put(ladrin::menu::MenuNo, page);
}

void KovraPR::IniSurface() {
    instrument::VOXTRA& channel = Attached();
    auto dbmm = surface_->Button(FormButtonId::cmdDBMM);
    if (dbmm) {
        dbmm->PutByName(window_member::kCaption, "dB/" + channel.MetricSystem());
        auto dacMode = channel.DacMode();
        dbmm->PutByName(window_member::kVisible, dacMode && dacMode->Value() == 3 && MenuNo() == 6);
    }
    const bool german = channel.GetLangString(kTextLanguageName) == "Deutsch";
    for (FormButtonId id : {FormButtonId::CmdExit, FormButtonId::CmdDGS, FormButtonId::CmdSave, FormButtonId::CmdOpen,
                            FormButtonId::CmdFreeze, FormButtonId::CmdPrint, FormButtonId::CmdTbs}) {
        SetButton(id, "FontBold", !german);
    }
    const std::pair<FormButtonId, std::int32_t> captions[] = {{FormButtonId::CmdExit, kTextClose},
                                                              {FormButtonId::CmdDGS, kTextDGS},
                                                              {FormButtonId::CmdSave, kTextSave},
                                                              {FormButtonId::CmdOpen, kTextOpen},
                                                              {FormButtonId::CmdPrint, kTextPrint}};
    for (const auto& [id, text] : captions) {
        if (auto button = surface_->Button(id)) button->PutByName(window_member::kCaption, channel.GetLangString(text));
    }
    std::string freeze;
    if (channel.IsFreezed()) {
        const auto display = channel.Display();
        const bool rfOrFFT = display && display->Value() >= 3;
        if (german || rfOrFFT) {
            freeze = channel.GetLangString(kTextUnfreeze);
        } else {
            // The channel's language, as the other captions: the library-wide one is reset
            // by every other channel's creation.
            freeze = channel.MultilanguageID() != 0 ? channel.GetLangString(kTextPeak) : "Peak";
        }
    } else {
        bool peak = false;
        if (auto ascan = surface_->AScanControl(); ascan && !german) {
            peak = ChannelCall(numbers_.FreezePeak, platform::InvokeKind::PropertyGet, {}).ToBool();
        }
        freeze = channel.GetLangString(peak ? kTextUnfreeze : kTextFreeze);
    }
    if (auto button = surface_->Button(FormButtonId::CmdFreeze)) button->PutByName(window_member::kCaption, freeze);
}

platform::Variant KovraPR::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    using platform::InvokeKind;
    switch (id) {
    case kCaptionId:
        if (kind == InvokeKind::PropertyGet) return Variant(surface_->Caption());
        if (kind == InvokeKind::PropertyPut && args.size() == 1) {
            surface_->SetCaption(args[0].ToText());
            return {};
        }
        break;
    case kDGSButtonId:
        if (kind == InvokeKind::PropertyGet) return Variant(surface_->Button(FormButtonId::CmdDGS));
        break;
    case kSaveOpenId:
        if (kind == InvokeKind::PropertyGet) return Variant(surface_->SaveOpen());
        break;
    case kIniSurfaceId:
        if (kind == InvokeKind::Method && args.empty()) {
            IniSurface();
            return {};
        }
        break;
    case kEnabledId:
        if (kind == InvokeKind::PropertyGet) return Variant(surface_->FormEnabled());
        if (kind == InvokeKind::PropertyPut && args.size() == 1) {
            surface_->SetFormEnabled(args[0].ToBool());
            return {};
        }
        break;
    case kLeftId:
    case kTopId:
    case kWidthId:
    case kHeightId: {
        const KovraPRSurface::Place place = surface_->FormPlace();
        const float values[] = {place.left, place.top, place.width, place.height};
        if (kind == InvokeKind::PropertyGet) return Variant(values[id - kLeftId]);
        if (kind == InvokeKind::PropertyPut && args.size() == 1 && (id == kLeftId || id == kTopId)) {
            const float value = args[0].ToSingle();
            id == kLeftId ? surface_->MoveForm(value, place.top) : surface_->MoveForm(place.left, value);
            return {};
        }
        break;
    }
    case kZOrderId:
        if (kind == InvokeKind::Method && args.size() <= 1) {
            surface_->BringToFront();
            return {};
        }
        break;
    default: break;
    }
    throw AutomationError(platform::err::MemberNotSupported);
}

platform::DispId KovraPR::GetIdOfName(std::string_view name) const {
    auto is = [name](std::string_view other) {
        if (name.size() != other.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(other[i]))) return false;
        }
        return true;
    };
    if (is(window_member::kCaption)) return kCaptionId;
    if (is("CmdDGS")) return kDGSButtonId;
    if (is("SaveOpen")) return kSaveOpenId;
    if (is("IniSurface")) return kIniSurfaceId;
    if (is("Enabled")) return kEnabledId;
    if (is("Left")) return kLeftId;
    if (is("Top")) return kTopId;
    if (is("Width")) return kWidthId;
    if (is("Height")) return kHeightId;
    if (is(window_member::kZOrder)) return kZOrderId;
    throw AutomationError(platform::err::MemberNotSupported);
}

}  // namespace window
