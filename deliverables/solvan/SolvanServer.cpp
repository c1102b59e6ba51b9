// The Solvan library: the single-channel instrument and its notification object, and the
// setting and curve classes hosts receive from it.
#include "platform/com/server/ServerExports.h"

#include "instrument/PRNotify.h"
#include "platform/com/server/ServerModule.h"
#include "singlechannel/Instrument.h"
#include "singlechannel/SingleChannelKovra.h"
#include "singlechannel/SolvanIds.h"

using platform::com::ClassKind;
using platform::com::ServerModule;

// Builds the module's table once, on the first call, as a function-local static, and returns that
// same object on every later call. It has four classes. The instrument and its notification object
// have factories. The setting class and the curve class are NotCreatable with a null factory, so
// hosts only get them back from the instrument.
const ServerModule& ThisServerModule() {
    static const ServerModule module({
        {"{5E0C3A71-2B9D-4F6E-9A41-C7D2E8B13F05}", solvan::kInstrumentProgId, "Solvan Instrument", ClassKind::Object,
         [] {
             // The instrument is not given an engine but a lambda that makes a Solvan engine from
             // the Solvan forms, so Instrument::Create decides when to call it.
             return singlechannel::Instrument::Create(
                 [] { return singlechannel::MakeSolvanEngine(singlechannel::SolvanForms()); });
         }},
        {"{A3F61B2C-8D47-4E09-B5C6-1E72D9A40B38}", solvan::kPRNotifyProgId, "Solvan PRNotify", ClassKind::Object,
         [] { return instrument::PRNotify::Create(); }},
        {"{C81D4E06-73A2-4B5F-9E18-0F4A6B2D7C91}", "Solvan.PRProperty", "Solvan PRProperty", ClassKind::NotCreatable,
         nullptr},
        {"{2F97B0D3-E56C-4A18-8B7D-94C3A1E0F562}", "Solvan.DACData", "Solvan DACData", ClassKind::NotCreatable,
         nullptr},
    });
    return module;
}
