#include "controls/ascan/engine/ReadoutFormat.h"

#include <cstdio>

namespace controls::ascan {

ReadoutFormat ReadoutFormat::ForUnit(std::string_view unit, UnitShown shown) {
    return {unit == "in" ? 3 : 1, std::string(unit), shown};
}

std::string ReadoutFormat::Format(double value) const {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, value);
    return shown == UnitShown::Yes ? std::string(number) + " " + unit : std::string(number);
}

}  // namespace controls::ascan
