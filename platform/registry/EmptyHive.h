// The bytes of an empty hive file (the Windows "regf" format): base block, one hive
// bin with the root key and its security cell. libhivex edits only existing hives.
//   const std::vector<std::uint8_t> bytes = EmptyHive();   // 8 KiB, then fill via hivex
#pragma once

#include <cstdint>
#include <vector>

namespace platform::registry {

std::vector<std::uint8_t> EmptyHive();

}  // namespace platform::registry
