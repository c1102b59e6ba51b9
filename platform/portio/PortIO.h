// The port routines the system calls, each one access on the process's current bus.
// Safe from any thread; nothing is cached, buffered or merged.
//   if ((Inport(0x343) & 0xF8) == 0xB8) offset = 256;
//   Outp(base + 7, 8);
//   std::uint16_t sample = InportWord(p1) & 0x3FF;
//   InportWords(p1, samples);  // samples.size() word reads, as a loop of InportWord
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/portio/PortBus.h"

namespace platform::portio {

// Ports arrive as 32-bit values the way callers compute them; only the low 16
// bits address the bus. Byte writes use only the low 8 bits of the value.
std::uint16_t Inport(std::uint32_t port);  // the byte read, in the low 8 bits
void Outp(std::uint32_t port, std::uint32_t value);
std::uint16_t InportWord(std::uint32_t port);
// Fills `words` with as many word reads of `port`, in order, as a loop of InportWord
// would: for a data register that steps itself through the board's memory.
void InportWords(std::uint32_t port, std::span<std::uint16_t> words);
void OutpWord(std::uint32_t port, std::uint16_t value);

// Installs the bus every later access goes to; nullptr installs the empty bus.
// A thread keeps the bus it last used alive until its next access or its exit.
void SetPortBus(std::shared_ptr<PortBus> bus);
std::shared_ptr<PortBus> CurrentPortBus();

}  // namespace platform::portio
