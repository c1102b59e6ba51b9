/*
 * Writes a read-out distance as fixed-point text with the user's decimal separator, adding the
 * unit text when it is shown.
 */
#include "controls/ascan/engine/ReadoutFormat.h"

#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"

namespace controls::ascan {

ReadoutFormat ReadoutFormat::ForUnit(std::string_view unit, UnitShown shown) {
    // Only "in" gets three decimals, and the value itself is never converted.
    return {unit == "in" ? 3 : 1, std::string(unit), shown};
}

std::string ReadoutFormat::Format(double value) const {
    const std::string number = platform::WithUserSeparator(platform::FixedText(value, decimals));
    return shown == UnitShown::Yes ? number + " " + unit : number;
}

}  // namespace controls::ascan
