// The Polyva library: serves the multichannel A-scan control.
#include "platform/com/server/ServerExports.h"

#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/server/ServerModule.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

// Returns one module, built on the first call, that serves a single control class. Each creation
// makes a new CPolyvaCtrl.
const ServerModule& ThisServerModule() {
    // The ProgID is the shared Polyva constant.
    static const ServerModule module({{"{5C1F7B0E-3A2D-4E8B-9C41-7D2E6A90B3F4}", polyva::kPolyvaProgId,
                                       "Polyva Control", ClassKind::Control,
                                       [] { return controls::multiascan::CPolyvaCtrl::Create(); }}});
    return module;
}
