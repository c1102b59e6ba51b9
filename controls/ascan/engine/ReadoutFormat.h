// How distances appear in the measurement read-out: one decimal, three for inches,
// written with the user's decimal separator, then a blank and the unit text, or the
// bare number.
//   ReadoutFormat f = ReadoutFormat::ForUnit("in");
//   f.Format(1.5);   // "1.500 in"
#pragma once

#include <string>
#include <string_view>

namespace controls::ascan {

enum class UnitShown { Yes, No };

struct ReadoutFormat {
    int decimals = 1;
    std::string unit = "mm";
    UnitShown shown = UnitShown::Yes;

    // `unit` as `MeasUnit` stores it: trimmed and lower case.
    static ReadoutFormat ForUnit(std::string_view unit, UnitShown shown = UnitShown::Yes);
    // The unit is appended as text, never read as part of a format.
    std::string Format(double value) const;
};

}  // namespace controls::ascan
