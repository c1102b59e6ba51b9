// What the imaging controls' automation shells share: the host's sample arrays, file
// names as hosts give them, and the design-mode picture.
//   std::vector<std::int16_t> samples = HostShorts(args[1]);
//   engine.Save(HostPath(args[0].ToText()), mode08);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Variant.h"

class QPainter;

namespace controls::scanimage {

// The host's array as it is sized (a single short counts as an array of one).
std::vector<std::int16_t> HostShorts(const platform::Variant& arg);
// A drive-letter path maps below its drive root (empty when it cannot); any other
// path is taken as it is.
std::filesystem::path HostPath(const std::string& fileName);
// White, the library's name in blue in the top quarter and `mode` in red in the middle.
void DrawDesignMode(QPainter& painter, int width, int height, std::string_view mode);

}  // namespace controls::scanimage
