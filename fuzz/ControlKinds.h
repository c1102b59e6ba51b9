// The controls that persist properties, by the number a saved-properties input starts
// with: the fuzz target creates one from it, the corpus writer saves each one's bag.
//   auto control = fuzz::ControlKinds()[n % fuzz::ControlKinds().size()].create();
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/com/control/Control.h"

namespace fuzz {

struct ControlKind {
    const char* name;
    std::function<std::shared_ptr<platform::com::Control>()> create;
};

const std::vector<ControlKind>& ControlKinds();

}  // namespace fuzz
