// Creating objects of registered classes by ProgID, and registering a deliverable
// library as a host does it. Each library is loaded once and stays for the process.
//   RegisterServer("/opt/orvex/lib/libvistel.so");
//   DispatchPtr ctl = CreateObject("VISTEL.VistelCtrl.1");
//   float range = ctl->Get(2).ToSingle();
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/com/server/HResult.h"

namespace platform::com {

// Run-time error 429, "ActiveX component can't create object", raised with the reason.
constexpr int kCannotCreateObject = 429;

// Looks the ProgID up under HKEY_CLASSES_ROOT and loads the library registered for its
// class, which must be an absolute path to an existing file. Raises kCannotCreateObject
// with the reason when any step fails.
DispatchPtr CreateObject(std::string_view progId);

// Loads `library` (an absolute path) and runs its DllRegisterServer / DllUnregisterServer.
// Fail when the library cannot be loaded or lacks the entry point.
[[nodiscard]] HResult RegisterServer(const std::filesystem::path& library);
// The same; on failure `reason` says why (the library that cannot be loaded, or the
// registry file that cannot be written and the system's reason).
[[nodiscard]] HResult RegisterServer(const std::filesystem::path& library, std::string& reason);
[[nodiscard]] HResult UnregisterServer(const std::filesystem::path& library);

}  // namespace platform::com
