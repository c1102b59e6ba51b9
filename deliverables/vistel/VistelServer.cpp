// The Vistel library: serves the A-scan control for the first digitizer board.
#include "platform/com/server/ServerExports.h"

#include "controls/ascan/CVistelCtrl.h"
#include "platform/com/server/ServerModule.h"

namespace {

using namespace platform::com;

const ServerModule& Module() {
    static const ServerModule module({{"{AB884A47-7ADE-486F-A37E-C42E5EAE8888}", "VISTEL.VistelCtrl.1", "Vistel Control",
                                       ClassKind::Control, [] {
                                           return controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Vistel);
                                       }}});
    return module;
}

}  // namespace

HResult DllGetClassObject(const char* clsid, std::shared_ptr<ClassFactory>* factory) {
    if (clsid == nullptr || factory == nullptr) return hresult::Pointer;
    return Module().GetClassObject(clsid, *factory);
}

HResult DllCanUnloadNow() { return Module().CanUnloadNow(); }

HResult DllRegisterServer() { return Module().RegisterLibraryOf(reinterpret_cast<const void*>(&DllRegisterServer)); }

HResult DllUnregisterServer() { return Module().Unregister(); }
