#include "instrument/HelpPopup.h"

#include "instrument/PRModule.h"
#include "platform/ui/ContextHelp.h"

namespace instrument {

// Shows a pop-up topic from the module's help file unless help is turned off, ignoring the help
// call's result.
void ShowHelpPopup(QWidget* owner, std::uint32_t topic) {
    const auto& module = Module();
    if (module.NoHelp) return;
    (void)platform::ui::WinHelp(owner, module.HelpFile, platform::ui::kHelpContextPopup, topic);
}

}  // namespace instrument
