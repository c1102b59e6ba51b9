// The Monela library: the same A-scan control built for the second digitizer board.
#include "platform/com/server/ServerExports.h"

#include "controls/ascan/CVistelCtrl.h"
#include "platform/com/server/ServerModule.h"

namespace {

using namespace platform::com;

const ServerModule& Module() {
    static const ServerModule module({{"{11CBFF62-979B-4731-8F41-B92E38EC1B56}", "MONELA.MonelaCtrl.1", "Monela Control",
                                       ClassKind::Control, [] {
                                           return controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Monela);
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
