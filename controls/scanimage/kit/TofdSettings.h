// The operator's TOFD display choice in the registry (Software\Kelvark\TOFDDisplay):
// the grey logic and the contrast preset, as decimal texts, machine-wide or per user.
//   TofdDisplaySettings s = ReadTofdSettings(TofdSettingsRoot::User);   // defaults (0, 0) on failure
//   SaveTofdSettings(TofdSettingsRoot::Machine, {1, 2});
#pragma once

#include <cstdint>

namespace controls::scanimage {

enum class TofdSettingsRoot { Machine, User };

struct TofdDisplaySettings {
    std::int16_t logic = 0;     // "TOFDLogic", 0..1
    std::int16_t contrast = 0;  // "TOFDContrast", 0..2
    bool operator==(const TofdDisplaySettings&) const = default;
};

// A missing key or value, or a value outside its range, reads as 0.
TofdDisplaySettings ReadTofdSettings(TofdSettingsRoot root);
// Failures are silent: nothing is written when the key cannot be made.
void SaveTofdSettings(TofdSettingsRoot root, const TofdDisplaySettings& settings);

}  // namespace controls::scanimage
