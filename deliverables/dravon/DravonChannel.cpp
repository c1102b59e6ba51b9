#include "deliverables/dravon/DravonChannel.h"

#include <algorithm>
#include <vector>

namespace dravon {

DravonChannel::DravonChannel() : engine::Kovra(engine::DualChannelPolicy()) {}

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
