/*
 * Formats a measured value for the read-out. An error flag other than zero picks a fixed status
 * text; otherwise the code's kind picks the unit and decimals. Lengths are rounded half to even,
 * and every number gets the user's decimal separator.
 */
#include "window/ReadoutText.h"

#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"

namespace window {

namespace {

std::string Fixed(double value, int decimals) {
    return platform::WithUserSeparator(platform::FixedText(value, decimals));
}

}  // namespace

ReadoutText::Kind ReadoutText::KindOf(int code) {
    switch (code) {
    case 1: case 7: case 13: return Kind::Time;
    case 2: case 3: case 4: case 8: case 9: case 10: case 14: case 15: case 16: return Kind::Length;
    case 5: case 11: case 17: case 18: case 19: return Kind::Level;
    case 6: case 12: return Kind::Height;
    default: return Kind::None;
    }
}

int ReadoutText::LengthDecimals(float unitFactor, float range) {
    if (unitFactor > 1.0f) return 3;
    const float limit = 0.1f;
    // Compared in single precision: range 19.9 gives 0.0995, below 0.1, so 2 decimals; range 20
    // gives exactly 0.1, not below, so 1.
    return limit > range / 200.0f ? 2 : 1;
}

double ReadoutText::RoundedLength(float value, int decimals) {
    return platform::RoundHalfEven(static_cast<double>(value), decimals);
}

std::optional<std::string> ReadoutText::Format(int code, float value, std::int32_t errorFlag, int lengthDecimals,
                                               const std::string& unitText) {
    // A flag outside 0..5 blanks the read-out before the code is looked at.
    switch (errorFlag) {
    case 0: break;
    case 1: return "<Threshold";
    case 2: return ">200%";
    case 3: return "No signal";
    case 4: return "Not supported";
    case 5: return "Not active";
    default: return std::nullopt;
    }
    switch (KindOf(code)) {
    case Kind::Time: return Fixed(value, 2) + " µs";
    case Kind::Level: return Fixed(value, 1) + " dB";
    case Kind::Height: return Fixed(value, 1) + " %";
    case Kind::Length:
        // Lengths go through NumberText rather than FixedText, so trailing zeros drop: 12.0 at 2
        // decimals reads "12 mm", while times, levels and heights keep their fixed decimals.
        return platform::WithUserSeparator(platform::NumberText(RoundedLength(value, lengthDecimals), 15)) + " " +
               unitText;
    case Kind::None: break;
    }
    return std::nullopt;
}

}  // namespace window
