// The PreDGS key of a channel as the hive a parameter file carries: saved from the
// registry for a file, and from a file checked value by value before it is written back.
//   std::vector<std::uint8_t> hive;  RegStatus st = PreDgsSnapshot::Save("Kovra1", hive);
//   auto snapshot = PreDgsSnapshot::Check(hive);     // nullopt: refuse the file
//   st = PreDgsSnapshot::Restore("Kovra1", *snapshot);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace engine {

class PreDgsSnapshot {
public:
    struct Value {
        std::string subkey;  // "Pulser", "Receiver" or "Digital"
        std::string name;
        platform::registry::ValueType type = platform::registry::ValueType::Sz;
        std::vector<std::uint8_t> data;
        bool operator==(const Value&) const = default;
    };

    // HKEY_LOCAL_MACHINE's path of the channel's snapshot.
    [[nodiscard]] static std::string KeyPath(const std::string& regKeyName);
    // The key as a hive file's bytes; NotFound when the channel has no snapshot.
    [[nodiscard]] static platform::registry::RegStatus Save(const std::string& regKeyName,
                                                           std::vector<std::uint8_t>& hive);
    // The values of a hive when it holds only the subkeys Pulser, Receiver and Digital
    // with values of the names, types and sizes the channel writes; nullopt otherwise.
    [[nodiscard]] static std::optional<std::vector<Value>> Check(std::span<const std::uint8_t> hive);
    // Replaces the snapshot key with exactly these values, as one write of the store.
    [[nodiscard]] static platform::registry::RegStatus Restore(const std::string& regKeyName,
                                                              const std::vector<Value>& values);
};

}  // namespace engine
