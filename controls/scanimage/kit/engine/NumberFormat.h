// One printf-style number as text, for the imaging controls' labels and read-outs.
//   FormatNumber("%3.1f mm", 20.0);   // "20.0 mm"
#pragma once

#include <string>

namespace controls::scanimage {

// `format` takes exactly one double: "%d" does not fit, "%.0f" does.
std::string FormatNumber(const char* format, double value);

}  // namespace controls::scanimage
