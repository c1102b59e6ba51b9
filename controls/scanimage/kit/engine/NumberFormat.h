// One printf-style number as text, for the imaging controls' labels and read-outs: shown
// texts, so written with the user's decimal separator whatever the process locale.
//   FormatNumber("%3.1f mm", 20.0);   // "20.0 mm", "20,0 mm" on a German desktop
#pragma once

#include <string>

namespace controls::scanimage {

// `format` takes exactly one double (an e, f or g conversion): "%d" does not fit, "%.0f"
// does.
std::string FormatNumber(const char* format, double value);

}  // namespace controls::scanimage
