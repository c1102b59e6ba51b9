// What differs between the builds of a channel: the binding to its A-scan control and
// how the pulser starts and stops firing. Each deliverable's entry file picks one.
//   Kovra channel(DualChannelPolicy());
//   channel.AScan(control);          // bound through policy.bindAScan
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "display/AScanBinding.h"
#include "engine/DGSSetupDialog.h"

namespace instrument {
class KovraPul;
}

namespace engine {

struct ChannelPolicy {
    using IndexFn = std::function<std::int16_t()>;

    // Whether the control is one this build draws into.
    std::function<bool(platform::Dispatch& control)> acceptsAScan;
    std::function<std::unique_ptr<display::AScanBinding>(platform::DispatchPtr control, IndexFn index)> bindAScan;
    std::function<void(instrument::KovraPul& pulser, bool state)> fire;
    // The pulser programs the PRF divider itself from the start and never tells the control.
    bool pulserOwnsDivider = false;
    // A DGS snapshot key that cannot be deleted after a cancelled setup: raised (75), or
    // only reported on stderr, the setup going on to give the window back.
    bool dgsSnapshotDeleteRaises = true;
    // A new DGS setup dialog; empty while the build has none (the setup raises 438).
    std::function<std::unique_ptr<DGSSetupDialog>()> newDGSDialog;
    // The screen's width and height in twips, for placing the DGS setup.
    struct Size {
        float width = 0;
        float height = 0;
    };
    std::function<Size()> screenTwips = [] { return Size{15360, 11520}; };
};

// The dual-channel build: the multichannel control, firing through the pulser part.
ChannelPolicy DualChannelPolicy();

}  // namespace engine
