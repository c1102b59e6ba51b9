/*
 * Reads and writes the two TOFD display settings as decimal registry strings under one fixed key,
 * below the local-machine or current-user root the caller picks. Reading opens the key and parses
 * each value on its own, so one missing value does not spoil the other. Saving creates the key and
 * writes both values in turn.
 */
#include "controls/scanimage/kit/TofdSettings.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace controls::scanimage {

namespace {

using namespace platform::registry;

constexpr const char* kKey = "Software\\Kelvark\\TOFDDisplay";

RegKey RootOf(TofdSettingsRoot root) {
    return RegKey::Root(root == TofdSettingsRoot::Machine ? RootKey::LocalMachine : RootKey::CurrentUser);
}

// Decimal text inside [low, high]; 0 when missing or outside. The data need not end in
// a terminator: only the bytes the registry reports are read.
std::int16_t DecimalSetting(const RegKey& key, const char* name, int low, int high) {
    std::uint8_t data[64] = {};
    // The buffer size passed in leaves one byte spare, and the reported size is capped again below
    // in case it exceeds the buffer.
    std::uint32_t size = sizeof data - 1;
    ValueType type = ValueType::None;
    if (RegQueryValue(key, name, &type, data, size) != RegStatus::Success) return 0;
    const std::string text(reinterpret_cast<const char*>(data), std::min<std::uint32_t>(size, sizeof data - 1));
    // Text that is not a number parses as 0, which lies in every range used here; "5" for
    // TOFDLogic falls outside 0..1 and also reads as 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < low || value > high) return 0;
    return static_cast<std::int16_t>(value);
}

}  // namespace

TofdDisplaySettings ReadTofdSettings(TofdSettingsRoot root) {
    RegKey key;
    // Failing to open the key yields the default-constructed settings, both fields 0.
    if (RegOpenKey(RootOf(root), kKey, key) != RegStatus::Success) return {};
    return {DecimalSetting(key, "TOFDLogic", 0, 1), DecimalSetting(key, "TOFDContrast", 0, 2)};
}

void SaveTofdSettings(TofdSettingsRoot root, const TofdDisplaySettings& settings) {
    RegKey key;
    if (RegCreateKey(RootOf(root), kKey, key) != RegStatus::Success) return;
    for (const auto& [name, value] : {std::pair{"TOFDLogic", settings.logic}, std::pair{"TOFDContrast", settings.contrast}}) {
        const std::string text = std::to_string(value);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // The stored size counts this terminator, so "2" is written as two bytes; a failed write
        // of one value does not stop the other.
        bytes.push_back(0);
        (void)RegSetValue(key, name, ValueType::Sz, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
}

}  // namespace controls::scanimage
