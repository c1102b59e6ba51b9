// The Monela library: the same A-scan control built for the second digitizer board.
#include "platform/com/server/ServerExports.h"

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/server/ServerModule.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

const ServerModule& ThisServerModule() {
    static const ServerModule module(
        {{"{11CBFF62-979B-4731-8F41-B92E38EC1B56}", vistel::kMonelaProgId, "Monela Control", ClassKind::Control,
          [] { return controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Monela); }}});
    return module;
}
