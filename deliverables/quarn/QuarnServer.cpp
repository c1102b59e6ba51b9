// The Quarn library: serves the weld imaging control.
#include "platform/com/server/ServerExports.h"

#include "controls/weld/CQuarnCtrl.h"
#include "controls/weld/QuarnIds.h"
#include "platform/com/server/ServerModule.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

// Returns the one module, built on the first call, with a single control class whose factory makes
// a new CQuarnCtrl on each creation.
const ServerModule& ThisServerModule() {
    static const ServerModule module({{"{8E3F51C2-6A1D-4B7E-93C0-5D2A71F4B601}", quarn::kProgId, "Quarn Control",
                                       ClassKind::Control, [] { return controls::weld::CQuarnCtrl::Create(); }}});
    return module;
}
