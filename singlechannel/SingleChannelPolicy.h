// What the single-channel build hands the shared engine: its A-scan control binding and
// a pulser that programs its own PRF divider; and the engine made with it.
//   auto engine = MakeSolvanEngine();
//   engine->Initialize(Variant("MyHost\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
#pragma once

#include <memory>

#include "engine/ChannelPolicy.h"
#include "instrument/VOXTRA.h"

namespace singlechannel {

engine::ChannelPolicy SingleChannelPolicy();

std::shared_ptr<instrument::VOXTRA> MakeSolvanEngine();

}  // namespace singlechannel
