// The measured-value read-out of the instrument window: how a measurement of the
// A-scan control becomes the text under the A-scan (units, decimals, status texts).
//   int d = ReadoutText::LengthDecimals(1.0f, 19.9f);              // 2
//   std::string t = ReadoutText::Format(2, 12.125f, 0, d, "mm");   // "12.12 mm"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace window {

class ReadoutText {
public:
    enum class Kind { None, Time, Length, Level, Height };

    // What a measured-value code reads out; codes outside 1..19 read nothing.
    static Kind KindOf(int code);
    // 3 in inch; otherwise 2 below a 20 mm range (compared in single precision), else 1.
    static int LengthDecimals(float unitFactor, float range);
    // The read-out for a measurement and the control's error flag, its numbers with the
    // user's decimal separator; nullopt where the read-out stays blank (an unknown code or flag).
    static std::optional<std::string> Format(int code, float value, std::int32_t errorFlag, int lengthDecimals,
                                             const std::string& unitText);
    // The value a length shows, rounded half to even to `decimals`.
    static double RoundedLength(float value, int decimals);
};

}  // namespace window
