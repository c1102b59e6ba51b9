// The captions and list texts of the display settings: the built-in English texts, or
// the language library's texts by number with the fixed parts that never change.
//   std::string c = DisplayTexts::Caption(DigSetting::Range, 0);        // "R&ange"
//   auto list = DisplayTexts::List(DigSetting::MeasValue, handle);       // 20 texts
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/DigSetting.h"

namespace display {

class DisplayTexts {
public:
    // `languageModule` 0 gives the built-in texts.
    static std::string Caption(DigSetting setting, std::uint32_t languageModule);
    // Empty for a numeric setting.
    static std::vector<std::string> List(DigSetting setting, std::uint32_t languageModule);
};

}  // namespace display
