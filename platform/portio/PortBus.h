// What port accesses go to: real ports, the virtual board, or a test double.
// Several threads call one bus at once, so every implementation is thread-safe.
#pragma once

#include <cstdint>
#include <span>

namespace platform::portio {

class PortBus {
public:
    virtual ~PortBus() = default;

    virtual std::uint8_t ReadByte(std::uint16_t port) = 0;
    virtual void WriteByte(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint16_t ReadWord(std::uint16_t port) = 0;
    virtual void WriteWord(std::uint16_t port, std::uint16_t value) = 0;

    // One word read of `port` per element, in order. A bus may serve the run faster
    // (one lock, one copy) but never merges or reorders the accesses.
    virtual void ReadWords(std::uint16_t port, std::span<std::uint16_t> words) {
        for (auto& word : words) word = ReadWord(port);
    }
};

}  // namespace platform::portio
