#include "controls/ascan/engine/ReadoutFormat.h"

#include <cstdio>

namespace controls::ascan {

ReadoutFormat ReadoutFormat::ForUnit(std::string_view unit) {
    return {unit == "in" ? 3 : 1, std::string(unit)};
}

std::string ReadoutFormat::Format(double value) const {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, value);
    return std::string(number) + " " + unit;
}

}  // namespace controls::ascan
