#include "engine/ChannelPolicy.h"

#include "engine/PolyvaBinding.h"
#include "instrument/KovraPul.h"

namespace engine {

ChannelPolicy DualChannelPolicy() {
    ChannelPolicy policy;
    policy.acceptsAScan = [](platform::Dispatch& control) { return PolyvaBinding::Accepts(control); };
    policy.bindAScan = [](platform::DispatchPtr control, ChannelPolicy::IndexFn index) -> std::unique_ptr<AScanBinding> {
        return std::make_unique<PolyvaBinding>(std::move(control), std::move(index));
    };
    policy.fire = [](instrument::KovraPul& pulser, bool state) {
        pulser.SetFiring(state ? instrument::FiringState::On : instrument::FiringState::Off);
    };
    return policy;
}

}  // namespace engine
