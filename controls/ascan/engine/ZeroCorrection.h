// The zero correction the control adds to every raw sample, kept in the registry
// (HKEY_LOCAL_MACHINE Software\Ombrik "CorVal", REG_DWORD) so it survives restarts.
//   std::int16_t corVal = ZeroCorrection::Load();   // 0 when missing or unreadable
//   if (!ZeroCorrection::Store(corVal)) ...          // the store could not keep it
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace controls::ascan {

class ZeroCorrection {
public:
    // The low 16 bits of the stored value, as a signed number.
    static std::int16_t Load(const std::string& valueName = kDefaultValue);
    // The same; none when the key or the value is missing or cannot be read.
    static std::optional<std::int16_t> Stored(const std::string& valueName = kDefaultValue);
    // Writes the value extended with its sign; false when the key cannot be created or
    // the value written (the correction stays in effect for this control).
    [[nodiscard]] static bool Store(std::int16_t corVal, const std::string& valueName = kDefaultValue);
    // A calibration that measured no trace keeps the correction it holds; it writes it
    // only where none is stored, never over one another control calibrated since.
    [[nodiscard]] static bool StoreUnmeasured(std::int16_t corVal, const std::string& valueName = kDefaultValue);
    // The value of the single control and of the multichannel control's first channel.
    static inline const std::string kDefaultValue = "CorVal";
};

}  // namespace controls::ascan
