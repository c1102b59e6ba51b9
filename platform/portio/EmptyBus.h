// A bus with no board behind it: reads float high (0xFF, 0xFFFF), writes vanish.
// It is the process's bus until the host installs another.
#pragma once

#include "platform/portio/PortBus.h"

namespace platform::portio {

class EmptyBus final : public PortBus {
public:
    std::uint8_t ReadByte(std::uint16_t port) override;
    void WriteByte(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t ReadWord(std::uint16_t port) override;
    void WriteWord(std::uint16_t port, std::uint16_t value) override;
};

}  // namespace platform::portio
