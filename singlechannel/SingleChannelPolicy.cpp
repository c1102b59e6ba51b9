/*
 * Derives the single-channel policy from the dual-channel one, changing the A-scan binding and two
 * flags.
 */
#include "singlechannel/SingleChannelPolicy.h"

#include "engine/Kovra.h"
#include "singlechannel/MonelaBinding.h"

namespace singlechannel {

engine::ChannelPolicy SingleChannelPolicy() {
    // Firing goes through the pulser part as in the dual build; the pulser differs.
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    policy.acceptsAScan = [](platform::Dispatch& control) { return MonelaBinding::Accepts(control); };
    // The index function goes unused, so each control is bound on its own.
    policy.bindAScan = [](platform::DispatchPtr control,
                          engine::ChannelPolicy::IndexFn) -> std::unique_ptr<display::AScanBinding> {
        return std::make_unique<MonelaBinding>(std::move(control));
    };
    policy.pulserOwnsDivider = true;
    policy.dgsSnapshotDeleteRaises = false;
    return policy;
}

// This overload makes a bare engine, with no windows and no setup view.
std::shared_ptr<instrument::VOXTRA> MakeSolvanEngine() {
    return std::make_shared<engine::Kovra>(SingleChannelPolicy());
}

}  // namespace singlechannel
