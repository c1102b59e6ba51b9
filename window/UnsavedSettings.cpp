#include "window/UnsavedSettings.h"

#include <cerrno>
#include <exception>

#include "platform/com/AutomationError.h"
#include "platform/ui/MessageBox.h"

namespace window {

namespace {

// What the user who stays can do about the store's refusal, by its reason.
std::string StayAdvice(const std::error_code& reason) {
    if (reason.category() == std::generic_category() || reason.category() == std::system_category()) {
        switch (reason.value()) {
            case ENOSPC:
            case EDQUOT: return "No: the window stays; free some space and try again.";
            case EROFS: return "No: the window stays; make that drive writable and try again.";
            case EACCES:
            case EPERM: return "No: the window stays; get the right to write that file and try again.";
            default: break;
        }
    }
    return "No: the window stays.";
}

}  // namespace

bool SavedOrLetGo(const std::function<void()>& save, const std::string& question, std::string& why) {
    std::error_code reason;
    try {
        save();
        return true;
    } catch (const platform::AutomationError& e) {
        why = e.what();
        reason = e.Reason();
    } catch (const std::exception& e) {
        why = e.what();
    }
    using platform::ui::MsgButtons;
    using platform::ui::MsgIcon;
    using platform::ui::MsgResult;
    // Staying is the default: a key still held from the click must not let the settings go.
    const MsgResult answer = platform::ui::ShowMessageBox(
        {NotSavedText(why) + "\r\r" + question + "\r" + StayAdvice(reason), "Attention!",
         MsgButtons::YesNo, MsgIcon::Exclamation, 2});
    return answer == MsgResult::Yes;
}

std::string NotSavedText(const std::string& why) { return "The settings could not be saved: " + why; }

}  // namespace window
