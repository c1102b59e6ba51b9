// The Ladrin library: serves the menu selector and the FFT read-out panel.
#include "platform/com/server/ServerExports.h"

#include "controls/menu/fftpanel/FFTPanel.h"
#include "controls/menu/LadrinIds.h"
#include "controls/menu/selector/MenuControl.h"
#include "platform/com/server/ServerModule.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

// The module is built once, on the first call. Both entries are controls whose factories create a
// new instance on each call.
const ServerModule& ThisServerModule() {
    // The ProgIDs come from the shared id constants, the same ones the deliverable test uses to
    // create the controls.
    static const ServerModule module(
        {{"{5C1D7E2A-93B4-4F0E-8A61-2D7F4B9C3E15}", ladrin::kMenuControlProgId, "Ladrin MenuControl", ClassKind::Control,
          [] { return controls::menu::MenuControl::Create(); }},
         {"{A8F36B90-1E4C-4D27-B5D3-7C0E92F61A48}", ladrin::kFFTPanelProgId, "Ladrin FFTPanel", ClassKind::Control,
          [] { return controls::menu::FFTPanel::Create(); }}});
    return module;
}
