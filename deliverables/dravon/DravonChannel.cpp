#include "deliverables/dravon/DravonChannel.h"

#include "dialogs/views/DGSSetupView.h"

namespace dravon {

namespace {

// The dual-channel policy with this build's DGS setup dialog.
engine::ChannelPolicy DravonPolicy() {
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    dialogs::DGSSetupView::SupplyTo(policy);
    return policy;
}

}  // namespace

DravonChannel::DravonChannel() : engine::Kovra(DravonPolicy()) {}

std::shared_ptr<instrument::VOXTRA> MakeDravonChannel() { return std::make_shared<DravonChannel>(); }

}  // namespace dravon
