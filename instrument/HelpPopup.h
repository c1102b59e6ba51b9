// The library's context help: a pop-up of a topic of the help file the channel chose
// (HelpFile), nothing while NoHelp is set. The windows and dialogs call it with their topics.
//   ShowHelpPopup(ownerWidget, 2450);   // a no-op without a help file
#pragma once

#include <cstdint>

class QWidget;

namespace instrument {

// The help engine's own failures are not reported.
void ShowHelpPopup(QWidget* owner, std::uint32_t topic);

}  // namespace instrument
