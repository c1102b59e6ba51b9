// The Dravon library: the dual-channel instrument with its windows and notification
// object, and the setting and curve classes hosts receive from it.
#include "platform/com/server/ServerExports.h"

#include <memory>

#include "deliverables/dravon/DravonChannel.h"
#include "instrument/DACData.h"
#include "instrument/Instrument.h"
#include "instrument/PRNotify.h"
#include "platform/com/server/ServerModule.h"
#include "window/DravonWindows.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

// The function-local static builds the class table once, on the first call, and every later call
// returns that same module. The shared entry points reach the library's classes only through this
// function.
const ServerModule& ThisServerModule() {
    // Entries marked NotCreatable carry a null factory instead of a creation function.
    static const ServerModule module({
        {"{96894D94-6D31-4985-BF20-A84B20483BBC}", "Dravon.Instrument", "Dravon Instrument", ClassKind::Object,
         [] {
             // Each creation builds a fresh instrument whose channels come from MakeDravonChannel,
             // paired with a new DravonWindows object.
             return instrument::Instrument::Create(dravon::MakeDravonChannel, std::make_shared<window::DravonWindows>());
         }},
        {"{47B9CC7A-FDDB-410A-81A3-78048173112F}", "Dravon.PRNotify", "Dravon PRNotify", ClassKind::Object,
         [] { return instrument::PRNotify::Create(); }},
        {"{0D07D10F-DA4E-4DE2-B4EA-483C378625AE}", "Dravon.PRProperty", "Dravon PRProperty", ClassKind::NotCreatable,
         nullptr},
        {"{9B455440-DCFE-4155-B780-5A267BAE95BC}", "Dravon.DACData", "Dravon DACData", ClassKind::NotCreatable,
         nullptr},
    });
    return module;
}
