// The Tervask library: serves the live scan map and live TOFD imaging controls.
#include "platform/com/server/ServerExports.h"

#include "controls/scanimage/livemap/CFMapCtrl.h"
#include "controls/scanimage/mappp/CFMapPPCtrl.h"
#include "controls/scanimage/livetofd/CTofdCtrl.h"
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/com/server/ServerModule.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

// Builds the table of four controls once, as a function-local static. They are the live map, live
// TOFD and their two post-processing forms. Each one is ClassKind::Control and has a factory
// lambda that creates a fresh control on each call.
const ServerModule& ThisServerModule() {
    static const ServerModule module(
        {{"{5C1E2B7A-3D44-4F0B-9A61-2E8C7D104A01}", tervask::fmap::kProgId, "FMap Control", ClassKind::Control,
          [] { return controls::scanimage::CFMapCtrl::Create(); }},
         {"{5C1E2B7A-3D44-4F0B-9A61-2E8C7D104A02}", tervask::tofd::kProgId, "Tofd Control", ClassKind::Control,
          [] { return controls::scanimage::CTofdCtrl::Create(); }},
         {"{5C1E2B7A-3D44-4F0B-9A61-2E8C7D104A03}", tervask::fmappp::kProgId, "FMapPP Control", ClassKind::Control, [] { return controls::scanimage::CFMapPPCtrl::Create(); }},

         {"{5C1E2B7A-3D44-4F0B-9A61-2E8C7D104A04}", tervask::tofdpp::kProgId, "TofdPP Control", ClassKind::Control, [] { return controls::scanimage::CTofdPPCtrl::Create(); }}});
    // Each call returns a reference to the same static module, which lives until the program ends.
    return module;
}
