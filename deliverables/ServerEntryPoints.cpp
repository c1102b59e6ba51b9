// The four entry points of a deliverable library, compiled into each one over the
// ServerModule that the library's own source defines (ThisServerModule).
#include "platform/com/server/ServerExports.h"

#include "platform/com/server/ServerModule.h"

using platform::com::ClassFactory;
using platform::com::HResult;

HResult DllGetClassObject(const char* clsid, std::shared_ptr<ClassFactory>* factory) {
    if (clsid == nullptr || factory == nullptr) return platform::com::hresult::Pointer;
    return ThisServerModule().GetClassObject(clsid, *factory);
}

HResult DllCanUnloadNow() { return ThisServerModule().CanUnloadNow(); }

HResult DllRegisterServer() {
    return ThisServerModule().RegisterLibraryOf(reinterpret_cast<const void*>(&DllRegisterServer));
}

HResult DllUnregisterServer() { return ThisServerModule().Unregister(); }
