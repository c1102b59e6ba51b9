#include "window/UnsavedSettings.h"

#include <exception>

#include "platform/ui/MessageBox.h"

namespace window {

bool SavedOrLetGo(const std::function<void()>& save, const std::string& question, std::string& why) {
    try {
        save();
        return true;
    } catch (const std::exception& e) {
        why = e.what();
    }
    using platform::ui::MsgButtons;
    using platform::ui::MsgIcon;
    using platform::ui::MsgResult;
    // Staying is the default: a key still held from the click must not let the settings go.
    const MsgResult answer = platform::ui::ShowMessageBox(
        {NotSavedText(why) + "\r\r" + question + "\rNo: the window stays; free some space and try again.", "Attention!",
         MsgButtons::YesNo, MsgIcon::Exclamation, 2});
    return answer == MsgResult::Yes;
}

std::string NotSavedText(const std::string& why) { return "The settings could not be saved: " + why; }

}  // namespace window
