// The instrument window's modal steps: the parameter files, the firing level and the
// dB/mm dialog, and the hot keys they take away and give back.
#include <exception>
#include <string>

#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"

namespace window {

namespace {

using instrument::Module;
using kovra::kDGSMode;
using kovra::ValueOf;

}  // namespace

void KovraPR::RunParameterFile(bool open) {
    (void)Attached();  // 9 in the two-channel view, 91 without a channel
    // The host may end the window (and with it the channels it held) while the file
    // dialog runs: the window and the channel stay until the step is over.
    auto self = shared_from_this();
    const ChannelPtr held = channels_[static_cast<std::size_t>(channelIndex_)];
    instrument::VOXTRA& channel = *held;
    auto& module = Module();
    // The file dialog is modal: the hot keys rest while it and the file work run.
    HotKeysAway away(*this, true);
    SayingWhyItFailed(open ? "Open failed: " : "Save failed: ", [&] {
        if (open) {
            channel.ParameterOpen();
            if (ValueOf(channel.DacMode()) == kDGSMode && !module.DGSEnabledFlag) channel.ChangeDGS2DAC();
        } else {
            channel.ParameterSave();
        }
    });
}

void KovraPR::SayingWhyItFailed(const char* failed, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        surface_->ShowStatus(failed + std::string(e.what()));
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
    // Its inputs come in through this window's door.
    surface_->ShowFiringLevel(std::move(channel), Door([this] {
                                  if (loaded_) BindHotKeys(true);
                              }),
                              Door([](const std::function<void()>& input) { input(); }));
}

void KovraPR::RunDBMMDialog() {
    // The host may end the window while the dialog runs: the window stays until its
    // loop is over, and the dialog, a child of the form, with it.
    auto self = shared_from_this();
    auto& module = Module();
    HotKeysAway away(*this);
    const auto place = surface_->FormPlace();
    module.DBMMChannel = channelIndex_;
    module.DBMMOffText = Attached().GetLangString(kovra::kTextOff);
    module.DBMMDialogPosX = place.width + place.left;
    module.DBMMDialogPosY = place.height + place.top;
    // The dialog reaches the control through the module only while it runs.
    struct ControlLent {
        ControlLent(platform::DispatchPtr control) { Module().DBMMControl = std::move(control); }
        ~ControlLent() { Module().DBMMControl.reset(); }
    } lent(surface_->AScanControl());
    surface_->RunDBMM();
}

KovraPR::HotKeysAway::HotKeysAway(KovraPR& window, bool block) : window_(window), block_(block) {
    if (block_) Module().HotKeysBlocked = true;
    window_.BindHotKeys(false);
}

KovraPR::HotKeysAway::~HotKeysAway() {
    if (block_) Module().HotKeysBlocked = false;
    if (window_.loaded_) window_.BindHotKeys(true);
}

}  // namespace window
