#include "deliverables/dravon/DravonChannel.h"

#include <algorithm>
#include <vector>

#include "dialogs/views/DGSSetupView.h"

namespace dravon {

namespace {

// The dual-channel policy with this build's DGS setup dialog, placed on the real screen.
engine::ChannelPolicy DravonPolicy() {
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    policy.newDGSDialog = [] { return std::make_unique<dialog_views::DGSSetupView>(); };
    policy.screenTwips = [] {
        const auto screen = dialog_views::DGSSetupView::ScreenTwips();
        return engine::ChannelPolicy::Size{screen.width, screen.height};
    };
    return policy;
}

}  // namespace

DravonChannel::DravonChannel() : engine::Kovra(DravonPolicy()) {}

std::int16_t DravonChannel::GetDACData(instrument::DACData::Points& points) {
    std::vector<display::DACPoint> curve(points.size());
    const std::int16_t count = GetDACData(curve);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {curve[i].time, curve[i].amplitude, curve[i].gain};
    }
    return std::clamp<std::int16_t>(count, 0, static_cast<std::int16_t>(points.size()));
}

std::shared_ptr<instrument::VOXTRA> MakeDravonChannel() { return std::make_shared<DravonChannel>(); }

}  // namespace dravon
