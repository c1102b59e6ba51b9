// Installs a bus for the life of a scope and then puts the previous one back.
//   auto bus = std::make_shared<RecordingBus>();
//   ScopedPortBus scope(bus);
#pragma once

#include <memory>

#include "platform/portio/PortBus.h"

namespace platform::portio {

class ScopedPortBus {
public:
    explicit ScopedPortBus(std::shared_ptr<PortBus> bus);
    ~ScopedPortBus();
    ScopedPortBus(const ScopedPortBus&) = delete;
    ScopedPortBus& operator=(const ScopedPortBus&) = delete;

private:
    std::shared_ptr<PortBus> previous_;
};

}  // namespace platform::portio
