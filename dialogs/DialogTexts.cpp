#include "dialogs/DialogTexts.h"

#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"

namespace dialogs {

std::string LangText(instrument::VOXTRA& channel, std::int32_t id, const std::string& fallback) {
    // A text missing from the table (and the empty ones) take the design text.
    try {
        std::string text = channel.GetLangString(id);
        return text.empty() ? fallback : text;
    } catch (const platform::AutomationError&) {
        return fallback;
    }
}

bool CaptionsBold(instrument::VOXTRA& channel) { return LangText(channel, 100, "") != "Deutsch"; }

}  // namespace dialogs
