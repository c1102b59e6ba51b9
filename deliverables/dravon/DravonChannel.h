// The channel of the dual-channel build: the channel engine with the multichannel
// A-scan control; like every channel engine it hands its active curve to a DACData.
//   auto inst = instrument::Instrument::Create(MakeDravonChannel);
//   data->LoadFromChannel(inst->Channels()[0]);   // true: a Dravon channel is a source
#pragma once

#include <memory>

#include "engine/Kovra.h"

namespace dravon {

class DravonChannel : public engine::Kovra {
public:
    DravonChannel();
};

std::shared_ptr<instrument::VOXTRA> MakeDravonChannel();

}  // namespace dravon
