// The Vistel library: serves the A-scan control for the first digitizer board.
#include "platform/com/server/ServerExports.h"

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/server/ServerModule.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

const ServerModule& ThisServerModule() {
    static const ServerModule module(
        {{"{AB884A47-7ADE-486F-A37E-C42E5EAE8888}", vistel::kVistelProgId, "Vistel Control", ClassKind::Control,
          [] { return controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Vistel); }}});
    return module;
}
