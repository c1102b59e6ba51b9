/*
 * Every read answers all bits set and every write is dropped, whatever the port.
 */
#include "platform/portio/EmptyBus.h"

namespace platform::portio {

std::uint8_t EmptyBus::ReadByte(std::uint16_t) { return 0xFF; }
void EmptyBus::WriteByte(std::uint16_t, std::uint8_t) {}
std::uint16_t EmptyBus::ReadWord(std::uint16_t) { return 0xFFFF; }
void EmptyBus::WriteWord(std::uint16_t, std::uint16_t) {}

}  // namespace platform::portio
