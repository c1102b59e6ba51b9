#include "singlechannel/SingleChannelPolicy.h"

#include "engine/Kovra.h"
#include "platform/com/AutomationError.h"
#include "singlechannel/MonelaBinding.h"

namespace singlechannel {

engine::ChannelPolicy SingleChannelPolicy() {
    // Firing goes through the pulser part as in the dual build; the pulser differs.
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    // The display part still speaks the multichannel control's numbers with a channel
    // index; until it speaks this control's, attaching one is not supported.
    policy.acceptsAScan = [](platform::Dispatch&) -> bool {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    };
    policy.bindAScan = [](platform::DispatchPtr control,
                          engine::ChannelPolicy::IndexFn) -> std::unique_ptr<display::AScanBinding> {
        return std::make_unique<MonelaBinding>(std::move(control));
    };
    policy.pulserOwnsDivider = true;
    return policy;
}

std::shared_ptr<instrument::VOXTRA> MakeSolvanEngine() {
    return std::make_shared<engine::Kovra>(SingleChannelPolicy());
}

}  // namespace singlechannel
