/*
 * Reads and writes the signed 16-bit zero correction as a four-byte value under one key in the
 * machine-wide registry. Load and StoreUnmeasured both read through Stored, which only opens the
 * key, while Store creates it if needed.
 */
#include "controls/ascan/engine/ZeroCorrection.h"

#include <array>

#include "platform/base/LittleEndian.h"
#include "platform/registry/Registry.h"

namespace controls::ascan {
namespace {

namespace reg = platform::registry;

constexpr const char* kKey = "Software\\Ombrik";

}  // namespace

std::int16_t ZeroCorrection::Load(const std::string& valueName) { return Stored(valueName).value_or(0); }

std::optional<std::int16_t> ZeroCorrection::Stored(const std::string& valueName) {
    reg::RegKey key;
    if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), kKey, key) != reg::RegStatus::Success)
        return std::nullopt;
    // Four zeroed bytes hold a DWORD. Only the first two are read, little-endian, so a stored
    // 0x0001FFFF comes back as -1.
    std::array<std::uint8_t, 4> data{};
    std::uint32_t size = data.size();
    reg::ValueType type = reg::ValueType::None;
    if (reg::RegQueryValue(key, valueName, &type, data.data(), size) != reg::RegStatus::Success) return std::nullopt;
    return static_cast<std::int16_t>(platform::GetLe16(data.data()));
}

bool ZeroCorrection::Store(std::int16_t corVal, const std::string& valueName) {
    reg::RegKey key;
    if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), kKey, key) != reg::RegStatus::Success)
        return false;
    std::array<std::uint8_t, 4> data{};
    // The value is sign-extended first, so -3 is written as 0xFFFFFFFD, and its low 16 bits read
    // back as -3.
    platform::PutLe32(data.data(), static_cast<std::uint32_t>(static_cast<std::int32_t>(corVal)));
    return reg::RegSetValue(key, valueName, reg::ValueType::Dword, data.data(), data.size()) == reg::RegStatus::Success;
}

bool ZeroCorrection::StoreUnmeasured(std::int16_t corVal, const std::string& valueName) {
    // Short-circuits: when a value can already be read, nothing is written and the result is true.
    // Only when none can be read does the result come from Store.
    return Stored(valueName).has_value() || Store(corVal, valueName);
}

}  // namespace controls::ascan
