// Captions of the dialogs: a language text through the channel, with the design text
// where the language has none, and the bold rule of the captions.
//   std::string c = LangText(channel, 317, "A&utocal");
//   bool bold = CaptionsBold(channel);   // false only for "Deutsch"
#pragma once

#include <cstdint>
#include <string>

namespace instrument {
class VOXTRA;
}

namespace dialogs {

std::string LangText(instrument::VOXTRA& channel, std::int32_t id, const std::string& fallback);
bool CaptionsBold(instrument::VOXTRA& channel);

}  // namespace dialogs
