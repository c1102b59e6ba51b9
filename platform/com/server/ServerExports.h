// The four entry points every deliverable library exports, declared once so that each
// definition matches and stays visible. Each library defines only ThisServerModule();
// deliverables/ServerEntryPoints.cpp defines the entry points over it.
//   const platform::com::ServerModule& ThisServerModule() { static const ServerModule m({...}); return m; }
#pragma once

#include <memory>

#include "platform/com/server/ClassFactory.h"
#include "platform/com/server/HResult.h"

#define ORVEX_SERVER_EXPORT __attribute__((visibility("default")))

extern "C" {
// `clsid` as registered ("{...}"); the class object goes to `*factory`.
ORVEX_SERVER_EXPORT platform::com::HResult DllGetClassObject(const char* clsid,
                                                             std::shared_ptr<platform::com::ClassFactory>* factory);
ORVEX_SERVER_EXPORT platform::com::HResult DllCanUnloadNow();
ORVEX_SERVER_EXPORT platform::com::HResult DllRegisterServer();
ORVEX_SERVER_EXPORT platform::com::HResult DllUnregisterServer();
}

namespace platform::com {
class ServerModule;
}  // namespace platform::com

// The library's classes; defined once in each deliverable.
const platform::com::ServerModule& ThisServerModule();

namespace platform::com {
// The entry points as a loader finds them by name.
using GetClassObjectFn = HResult (*)(const char*, std::shared_ptr<ClassFactory>*);
using ServerFn = HResult (*)();
}  // namespace platform::com
