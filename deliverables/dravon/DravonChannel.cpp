#include "deliverables/dravon/DravonChannel.h"

namespace dravon {

DravonChannel::DravonChannel() : engine::Kovra(engine::DualChannelPolicy()) {}

std::shared_ptr<instrument::VOXTRA> MakeDravonChannel() { return std::make_shared<DravonChannel>(); }

}  // namespace dravon
