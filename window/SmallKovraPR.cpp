/*
 * Drives the small A-scan window through its surface. AttachVoxtra sets up the control and starts
 * the channels, each timer tick feeds the overload guard, and Unload stops and detaches the
 * channels before closing the form. The dual build owns two channels, configures the multichannel
 * control and fires both boards. The single build holds only the engine's one channel and sets the
 * colour scheme. Enter keeps the channels held while one input runs.
 */
#include "window/SmallKovraPR.h"

#include "window/InputDoor.h"

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"

namespace window {

// The surface moves into a pointer whose deleter calls Dispose, so destroying the window closes
// the form and deletes the surface later.
SmallKovraPR::SmallKovraPR(std::unique_ptr<SmallKovraPRSurface> surface, Build build)
    : surface_(surface.release()), build_(build) {}

std::shared_ptr<SmallKovraPR> SmallKovraPR::Create(std::unique_ptr<SmallKovraPRSurface> surface, Build build) {
    return std::make_shared<SmallKovraPR>(std::move(surface), build);
}

void SmallKovraPR::AttachVoxtra(const instrument::ChannelList& channels) {
    if (build_ == Build::Single) {
        // Keeps the engine, and loads: the control takes the colour scheme of this moment.
        channels_.assign(1, channels.empty() ? nullptr : channels[0]);
        // An empty list or a null first channel throws before the control is touched.
        if (!channels_[0]) throw platform::AutomationError(platform::err::ObjectNotSet);
        if (auto ascan = surface_->AScanControl()) {
            ascan->Put(vistel::id::ColorScheme, instrument::Module().AScanColorScheme);
        } else {
            surface_->ShowStatus("The A-scan control could not be started");
        }
        return;
    }
    // Both slots are checked before any state changes, so a short or partly null list throws with
    // nothing started.
    for (std::size_t i = 0; i < 2; ++i) {
        if (i >= channels.size() || !channels[i]) throw platform::AutomationError(platform::err::ObjectNotSet);
    }
    // A new attach starts with no hold-off left from an earlier one.
    guard_.Reset();
    const auto& module = instrument::Module();
    auto ascan = surface_->AScanControl();
    if (ascan) {
        ascan->Call(polyva::id::SetMultiLayout, std::int16_t{2}, std::int16_t{1}, std::int16_t{2}, std::int16_t{1});
        ascan->Put(polyva::id::ChannelOffset, std::int16_t{0}, std::int16_t{0});
        ascan->Put(polyva::id::ChannelOffset, std::int16_t{1}, module.ChannelOffset2);
        for (std::int16_t i = 0; i < 2; ++i) {
            ascan->Put(polyva::id::TOFDMode, i, module.TOFDFlag);
            ascan->Put(polyva::id::Averaging, i, module.AveragingDefault);
        }
    } else {
        surface_->ShowStatus("The A-scan control could not be started");
    }
    for (std::size_t i = 0; i < 2; ++i) {
        channels_[i] = channels[i];
        // Each channel gets the control, which is null when it failed to start, then unfreezes and
        // fires; the control's operation starts only after both.
        channels_[i]->AScan(ascan);
        channels_[i]->UnFreeze();
        channels_[i]->Fire(true);
    }
    if (ascan) ascan->Call(polyva::id::StartOperation);
    // The timer starts even without a control, so the guard still reads the boards.
    surface_->SetTimer(true);
}

void SmallKovraPR::Enter(const std::function<void()>& input) {
    // Holds the channels for as long as input runs, even if the input unloads the window.
    const auto channels = HoldChannels(channels_);
    input();
}

void SmallKovraPR::Timer1Tick() {
    // The single-channel small window has no overload guard.
    if (build_ == Build::Single || !surface_->TimerOn()) return;
    // Channel 2's board fires as channel 1's slave: channel 1's rate comes down for either.
    guard_.Tick({channels_[0].get(), channels_[1].get()}, channels_[0].get());
}

void SmallKovraPR::StopOperation() {
    // Does nothing when the control could not be started.
    if (auto ascan = surface_->AScanControl()) ascan->Call(polyva::id::StopOperation);
}

void SmallKovraPR::Unload() {
    if (build_ == Build::Single) {
        // Firing is the engine's: it stops it after the unload.
        auto engine = channels_.empty() ? nullptr : std::move(channels_[0]);
        channels_.clear();
        if (engine) engine->AScan(nullptr);
        surface_->CloseForm();
        return;
    }
    // The timer stops first so no guard tick runs while the channels are released.
    surface_->SetTimer(false);
    // Every channel stops firing before any is detached from the control and released.
    for (auto& channel : channels_) {
        if (channel) channel->Fire(false);
    }
    for (auto& channel : channels_) {
        if (channel) channel->AScan(nullptr);
        channel.reset();
    }
    surface_->CloseForm();
}

}  // namespace window
