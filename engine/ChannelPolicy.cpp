/*
 * Builds the dual-channel policy: Polyva controls are the only A-scan controls accepted and bound,
 * and firing maps the flag to On or Off. The other fields keep their defaults, so newDGSDialog
 * stays empty.
 */
#include "engine/ChannelPolicy.h"

#include "display/PolyvaBinding.h"
#include "instrument/KovraPul.h"

namespace engine {

ChannelPolicy DualChannelPolicy() {
    ChannelPolicy policy;
    policy.acceptsAScan = [](platform::Dispatch& control) { return display::PolyvaBinding::Accepts(control); };
    policy.bindAScan = [](platform::DispatchPtr control, ChannelPolicy::IndexFn index) -> std::unique_ptr<display::AScanBinding> {
        // The index function goes into the binding unchanged, so each call reads the channel's
        // current ID.
        return std::make_unique<display::PolyvaBinding>(std::move(control), std::move(index));
    };
    policy.fire = [](instrument::KovraPul& pulser, bool state) {
        pulser.SetFiring(state ? instrument::FiringState::On : instrument::FiringState::Off);
    };
    return policy;
}

}  // namespace engine
