#include "controls/ascan/engine/ZeroCorrection.h"

#include <array>

#include "platform/registry/Registry.h"

namespace controls::ascan {
namespace {

namespace reg = platform::registry;

constexpr const char* kKey = "Software\\Ombrik";

}  // namespace

std::int16_t ZeroCorrection::Load(const std::string& valueName) {
    reg::RegKey key;
    if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), kKey, key) != reg::RegStatus::Success)
        return 0;
    std::array<std::uint8_t, 4> data{};
    std::uint32_t size = data.size();
    reg::ValueType type = reg::ValueType::None;
    if (reg::RegQueryValue(key, valueName, &type, data.data(), size) != reg::RegStatus::Success) return 0;
    return static_cast<std::int16_t>(data[0] | (data[1] << 8));
}

bool ZeroCorrection::Store(std::int16_t corVal, const std::string& valueName) {
    reg::RegKey key;
    if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), kKey, key) != reg::RegStatus::Success)
        return false;
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(corVal));
    const std::array<std::uint8_t, 4> data{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                           static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return reg::RegSetValue(key, valueName, reg::ValueType::Dword, data.data(), data.size()) == reg::RegStatus::Success;
}

}  // namespace controls::ascan
