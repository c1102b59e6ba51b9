// The zero correction the control adds to every raw sample, kept in the registry
// (HKEY_LOCAL_MACHINE Software\Ombrik "CorVal", REG_DWORD) so it survives restarts.
//   std::int16_t corVal = ZeroCorrection::Load();   // 0 when missing or unreadable
//   ZeroCorrection::Store(corVal);                   // failures are ignored
#pragma once

#include <cstdint>

namespace controls::ascan {

class ZeroCorrection {
public:
    // The low 16 bits of the stored value, as a signed number.
    static std::int16_t Load();
    // Writes the value extended with its sign; the correction stays in effect for
    // this control even when the write fails.
    static void Store(std::int16_t corVal);
};

}  // namespace controls::ascan
