// The classes one deliverable library serves, behind its four exported entry points:
// class objects, the unload test, and self-registration under HKEY_CLASSES_ROOT.
//   static const ServerModule module({{kClsid, "VISTEL.VistelCtrl.1", "Vistel Control",
//                                      ClassKind::Control, [] { return MakeControl(); }}});
//   HResult DllRegisterServer() { return module.RegisterLibraryOf(&DllRegisterServer); }
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/server/ClassFactory.h"
#include "platform/com/server/HResult.h"

namespace platform::com {

// NotCreatable: a public class that hosts receive but cannot create; it is registered
// like the others, and its class object is not available.
enum class ClassKind { Object, Control, NotCreatable };

struct ClassEntry {
    std::string clsid;     // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::string progId;    // "VISTEL.VistelCtrl.1"
    std::string typeName;  // "Vistel Control"
    ClassKind kind = ClassKind::Object;
    ClassFactory::Creator create;  // empty for NotCreatable
};

class ServerModule {
public:
    explicit ServerModule(std::vector<ClassEntry> classes);

    const std::vector<ClassEntry>& Classes() const { return classes_; }

    // ClassNotAvailable for a class id this library does not serve (compared without case).
    [[nodiscard]] HResult GetClassObject(std::string_view clsid, std::shared_ptr<ClassFactory>& out) const;
    // Ok when no instance is alive, else False.
    [[nodiscard]] HResult CanUnloadNow() const;

    // Writes, for every class: ProgID -> class id, class id -> type name, ProgID and the
    // library path with threading model "Apartment" (and the control mark for controls).
    // The path must be absolute; SelfRegClass when it is not or a write fails.
    [[nodiscard]] HResult Register(const std::filesystem::path& library) const;
    // Registers the library that holds `address` (a function of the library itself).
    [[nodiscard]] HResult RegisterLibraryOf(const void* address) const;
    // Removes the ProgID and class id keys; keys already missing are no failure.
    [[nodiscard]] HResult Unregister() const;

    // The absolute path of the loaded library (or program) holding `address`.
    static std::optional<std::filesystem::path> LibraryOf(const void* address);

private:
    std::vector<ClassEntry> classes_;
    std::shared_ptr<std::atomic<int>> live_;
};

}  // namespace platform::com
