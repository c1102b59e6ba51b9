/*
 * Creates objects by ProgID and runs a library's self-registration. CreateObject follows the
 * registry from ProgID to class id to library path, loads that library through Load, asks its
 * DllGetClassObject for a class object and has it make one instance; each failing step raises
 * error 429 with its reason. RunServerFn loads a library the same way and calls an exported entry
 * point by name, taking the reason for a failed call from the file layer's write failure. Every
 * load goes through one table keyed by normalized path.
 */
#include "platform/com/server/CreateObject.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/base/SystemReason.h"
#include "platform/com/AutomationError.h"
#include "platform/com/server/ClassRegistration.h"
#include "platform/com/server/ServerExports.h"
#include "platform/fs/SaveTemp.h"

namespace platform::com {

namespace {

std::mutex loadMutex;
std::map<std::string, void*> loaded;  // guarded by loadMutex; libraries are never unloaded

// Only an absolute path to an existing file is loaded: a bare name would go through
// the loader's search path and a relative one through the working folder.
void* Load(const std::filesystem::path& library, std::string& error) {
    if (!library.is_absolute()) {
        error = "the registered library is not an absolute path: \"" + library.string() + "\"";
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec)) {
        error = "the registered library does not exist: \"" + library.string() + "\"";
        return nullptr;
    }
    // The key is the lexically normal path, so "/lib/./x.so" and "/lib/x.so" share one handle; the
    // file checks above run before the lock is taken.
    const std::string key = library.lexically_normal().string();
    std::lock_guard lock(loadMutex);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    // Local binding: libraries built from the same sources keep their own classes.
    void* handle = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load \"" + key + "\": " + (reason ? reason : "unknown error");
        return nullptr;
    }
    loaded.emplace(key, handle);
    return handle;
}

template <class Fn>
Fn EntryPoint(void* handle, const char* name) {
    // Null when the library exports no symbol of that name; callers check for it.
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

[[noreturn]] void CannotCreate(std::string_view progId, const std::string& reason) {
    throw AutomationError(kCannotCreateObject,
                          "ActiveX component can't create object (" + std::string(progId) + ": " + reason + ")");
}

HResult RunServerFn(const std::filesystem::path& library, const char* name, std::string& reason) {
    std::error_code ec;
    // An absolute path that is not a regular file fails here with the system's reason, or "not a
    // file" when the check raised no error; a relative path goes on to Load, which refuses it with
    // its own text.
    if (library.is_absolute() && !std::filesystem::is_regular_file(library, ec)) {
        reason = ec ? platform::SystemReason(ec) : "not a file";  // the system's reason, as for any path given
        return hresult::Fail;
    }
    void* handle = Load(library, reason);
    if (handle == nullptr) return hresult::Fail;
    auto fn = EntryPoint<ServerFn>(handle, name);
    if (fn == nullptr) {
        reason = "\"" + library.string() + "\" exports no " + name;
        return hresult::Fail;
    }
    (void)platform::fs::TakeWriteFailure();
    const HResult result = fn();
    if (result == hresult::Ok) return result;
    // A registration fails where the registry's files cannot be written.
    const auto failure = platform::fs::TakeWriteFailure();
    reason = failure ? failure->Text() : std::string(name) + " of \"" + library.string() + "\" failed";
    return result;
}

}  // namespace

DispatchPtr CreateObject(std::string_view progId) {
    std::optional<std::string> clsid = ClassRegistration::ClassOf(progId);
    if (!clsid) CannotCreate(progId, "the ProgID is not registered");
    std::optional<std::string> library = ClassRegistration::LibraryOf(*clsid);
    if (!library) CannotCreate(progId, "no library is registered for class " + *clsid);

    std::string error;
    void* handle = Load(std::filesystem::path(*library), error);
    if (handle == nullptr) CannotCreate(progId, error);
    auto getClassObject = EntryPoint<GetClassObjectFn>(handle, "DllGetClassObject");
    if (getClassObject == nullptr) CannotCreate(progId, "\"" + *library + "\" exports no DllGetClassObject");

    std::shared_ptr<ClassFactory> factory;
    // The class object counts only with Ok and a non-null factory.
    if (getClassObject(clsid->c_str(), &factory) != hresult::Ok || !factory) {
        CannotCreate(progId, "\"" + *library + "\" does not serve class " + *clsid);
    }
    DispatchPtr object = factory->CreateInstance();
    if (!object) CannotCreate(progId, "the class object made no instance");
    return object;
}

HResult RegisterServer(const std::filesystem::path& library) {
    std::string reason;
    // Runs the same registration and drops the reason.
    return RegisterServer(library, reason);
}

HResult RegisterServer(const std::filesystem::path& library, std::string& reason) {
    return RunServerFn(library, "DllRegisterServer", reason);
}

HResult UnregisterServer(const std::filesystem::path& library) {
    std::string reason;
    return RunServerFn(library, "DllUnregisterServer", reason);
}

}  // namespace platform::com
