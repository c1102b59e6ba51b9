#include "controls/scanimage/kit/engine/NumberFormat.h"

#include <cstdio>

namespace controls::scanimage {

std::string FormatNumber(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace controls::scanimage
