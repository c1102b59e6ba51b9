// What port accesses go to: real ports, the virtual board, or a test double.
// Several threads call one bus at once, so every implementation is thread-safe.
#pragma once

#include <cstdint>

namespace platform::portio {

class PortBus {
public:
    virtual ~PortBus() = default;

    virtual std::uint8_t ReadByte(std::uint16_t port) = 0;
    virtual void WriteByte(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint16_t ReadWord(std::uint16_t port) = 0;
    virtual void WriteWord(std::uint16_t port, std::uint16_t value) = 0;
};

}  // namespace platform::portio
