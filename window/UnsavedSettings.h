// A step that saves the settings on the user's way on (a window's close, the t-B-scan
// button): when the save fails, the user reads why in a box and chooses between going
// on without the settings and staying where they are (to mend what the reason names and
// try again; the box says how).
//   if (!SavedOrLetGo([&] { BeforeUnload(); }, "Close without saving them?", why)) return;
#pragma once

#include <functional>
#include <string>

namespace window {

// Runs `save`. True when it succeeded or, after its failure, the user answered Yes to
// `question`; false when the user chose to stay, with the failure's text in `why`.
[[nodiscard]] bool SavedOrLetGo(const std::function<void()>& save, const std::string& question, std::string& why);

// The message line's text for a save that failed: "The settings could not be saved: ...".
std::string NotSavedText(const std::string& why);

}  // namespace window
