// The channel of the dual-channel build: the channel engine with the multichannel
// A-scan control, which also hands its active curve to a DACData.
//   auto inst = instrument::Instrument::Create(MakeDravonChannel);
//   data->LoadFromChannel(inst->Channels()[0]);   // true: a Dravon channel is a source
#pragma once

#include <memory>

#include "engine/Kovra.h"
#include "instrument/DACData.h"

namespace dravon {

class DravonChannel : public engine::Kovra, public instrument::DACData::Source {
public:
    DravonChannel();

    using engine::Kovra::GetDACData;
    std::int16_t GetDACData(instrument::DACData::Points& points) override;
};

std::shared_ptr<instrument::VOXTRA> MakeDravonChannel();

}  // namespace dravon
