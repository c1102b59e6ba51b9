// The machine's own I/O ports, for a PC with the boards fitted (x86 only; needs
// the raw I/O capability). Only the port ranges given when opening are reachable.
//   auto opened = RealPortBus::Open({{0x240, 16}, {0x320, 32}});
//   if (opened.bus) SetPortBus(opened.bus); else ReportError(opened.error);
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define PLATFORM_PORTIO_REAL_PORTS 1

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/portio/PortBus.h"

namespace platform::portio {

struct PortRange {
    std::uint16_t first;
    std::uint32_t count;  // 1 .. 0x10000 - first
};

class RealPortBus;

struct RealPortBusOpen {
    std::shared_ptr<RealPortBus> bus;  // null when access was refused
    std::string error;                 // why, when bus is null
};

class RealPortBus final : public PortBus {
public:
    // Asks the kernel for the ranges (ioperm, never iopl). Refusal is reported, not raised.
    [[nodiscard]] static RealPortBusOpen Open(const std::vector<PortRange>& ranges);

    // Ports outside the ranges read like the empty bus and ignore writes, rather than
    // faulting the process.
    std::uint8_t ReadByte(std::uint16_t port) override;
    void WriteByte(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t ReadWord(std::uint16_t port) override;
    void WriteWord(std::uint16_t port, std::uint16_t value) override;
    // Still one `inw` per word; only the range check is made once for the run.
    void ReadWords(std::uint16_t port, std::span<std::uint16_t> words) override;

    // Whether `port` lies in the ranges opened.
    [[nodiscard]] bool Reaches(std::uint16_t port) const { return allowed_.test(port); }

private:
    enum class Span { Byte = 1, Word = 2 };

    explicit RealPortBus(std::vector<PortRange> ranges);
    [[nodiscard]] bool Reachable(std::uint16_t port, Span span) const;

    const std::uint64_t id_;
    const std::vector<PortRange> ranges_;
    std::bitset<0x10000> allowed_;
};

}  // namespace platform::portio

#endif
