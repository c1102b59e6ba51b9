#include "deliverables/dravon/DravonChannel.h"

#include "dialogs/views/DGSSetupView.h"

namespace dravon {

namespace {

// The dual-channel policy with this build's DGS setup dialog, placed on the real screen.
engine::ChannelPolicy DravonPolicy() {
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    policy.newDGSDialog = [] { return std::make_unique<dialogs::DGSSetupView>(); };
    policy.screenTwips = [] {
        const auto screen = dialogs::DGSSetupView::ScreenTwips();
        return engine::ChannelPolicy::Size{screen.width, screen.height};
    };
    return policy;
}

}  // namespace

DravonChannel::DravonChannel() : engine::Kovra(DravonPolicy()) {}

std::shared_ptr<instrument::VOXTRA> MakeDravonChannel() { return std::make_shared<DravonChannel>(); }

}  // namespace dravon
