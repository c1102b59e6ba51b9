/*
 * Builds the single-channel engine: the shared engine under the single-channel policy, holding the
 * windows its forms make and a language choice. Notify sinks reach the windows before the base
 * engine, and host modules become a chosen library handle before the base sees them.
 */
#include "singlechannel/SingleChannelKovra.h"

#include "dialogs/views/DGSSetupView.h"
#include "singlechannel/SingleChannelPolicy.h"
#include "window/WindowForms.h"

namespace singlechannel {

SingleChannelKovra::SingleChannelKovra(engine::ChannelPolicy policy, EngineWindows::Forms forms)
    : engine::Kovra(std::move(policy)), windows_(*this, std::move(forms)) {}

// The windows go while the engine they hold is still whole; the language library after them.
SingleChannelKovra::~SingleChannelKovra() = default;

void SingleChannelKovra::NotifyObject(std::shared_ptr<instrument::PRNotifySink> sink) {
    // The windows take the sink first, because the base call below moves it away.
    windows_.SetNotifyObject(sink);
    engine::Kovra::NotifyObject(std::move(sink));
}

void SingleChannelKovra::MultilanguageID(std::int32_t hostModule) {
    const std::uint32_t library = language_.ChooseFor(static_cast<std::uint32_t>(hostModule));
    engine::Kovra::MultilanguageID(static_cast<std::int32_t>(library));
}

EngineWindows::Forms SolvanForms() {
    return {[] { return window::NewKovraPR(window::KovraPR::Build::Single); },
            [] { return window::NewSmallKovraPR(window::SmallKovraPR::Build::Single); }};
}

std::shared_ptr<instrument::VOXTRA> MakeSolvanEngine(EngineWindows::Forms forms) {
    engine::ChannelPolicy policy = SingleChannelPolicy();
    // The setup view adds its part to the policy before the policy is moved into the engine.
    dialogs::DGSSetupView::SupplyTo(policy);
    return std::make_shared<SingleChannelKovra>(std::move(policy), std::move(forms));
}

}  // namespace singlechannel
