/*
 * Saves the current bus on construction and reinstalls it on destruction, so nested scopes unwind
 * in reverse.
 */
#include "platform/portio/ScopedPortBus.h"

#include <utility>

#include "platform/portio/PortIO.h"

namespace platform::portio {

ScopedPortBus::ScopedPortBus(std::shared_ptr<PortBus> bus) : previous_(CurrentPortBus()) {
    SetPortBus(std::move(bus));
}

ScopedPortBus::~ScopedPortBus() { SetPortBus(std::move(previous_)); }

}  // namespace platform::portio
