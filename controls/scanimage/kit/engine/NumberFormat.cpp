/*
 * Formats one double through the platform's user-regional formatter, passing it as the only
 * argument.
 */
#include "controls/scanimage/kit/engine/NumberFormat.h"

#include "platform/base/RegionalNumbers.h"

namespace controls::scanimage {

std::string FormatNumber(const char* format, double value) {
    return platform::FormatForUser(format, {value});
}

}  // namespace controls::scanimage
