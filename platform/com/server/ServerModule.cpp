/*
 * Serves the classes of one library. The constructor checks each entry and makes one live counter,
 * which every class object from GetClassObject shares, so CanUnloadNow sees instances of all the
 * library's classes. Register writes every class with one normalized library path;
 * RegisterLibraryOf finds that path from an address inside the library.
 */
#include "platform/com/server/ServerModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/com/server/ClassRegistration.h"
#include "platform/base/AsciiText.h"

namespace platform::com {

namespace {

// A registry path component: not empty, no separator.
bool ValidName(const std::string& name) { return !name.empty() && name.find('\\') == std::string::npos; }

}  // namespace

ServerModule::ServerModule(std::vector<ClassEntry> classes)
    : classes_(std::move(classes)), live_(std::make_shared<std::atomic<int>>(0)) {
    for (const ClassEntry& entry : classes_) {
        const bool creatable = entry.kind != ClassKind::NotCreatable;
        // A creatable class needs a creator and a not creatable one must have none; a mismatch, or
        // an empty id or one holding a backslash, throws.
        if (!ValidName(entry.clsid) || !ValidName(entry.progId) || creatable != static_cast<bool>(entry.create)) {
            throw std::logic_error("ServerModule: a class needs a class id, a ProgID and, when creatable, a creator");
        }
    }
}

HResult ServerModule::GetClassObject(std::string_view clsid, std::shared_ptr<ClassFactory>& out) const {
    // Cleared first, so every failure leaves it null.
    out.reset();
    for (const ClassEntry& entry : classes_) {
        // When two entries share an id, the first one wins.
        if (EqualsAsciiNoCase(entry.clsid, clsid)) {
            if (entry.kind == ClassKind::NotCreatable) return hresult::ClassNotAvailable;
            out = std::make_shared<ClassFactory>(entry.create, live_);
            return hresult::Ok;
        }
    }
    return hresult::ClassNotAvailable;
}

HResult ServerModule::CanUnloadNow() const { return live_->load() == 0 ? hresult::Ok : hresult::False; }

HResult ServerModule::Register(const std::filesystem::path& library) const {
    if (!library.is_absolute()) return hresult::SelfRegClass;
    for (const ClassEntry& entry : classes_) {
        // Stops at the first class that cannot be written and keeps the keys written before.
        if (!ClassRegistration::Write(entry, library.lexically_normal().string())) return hresult::SelfRegClass;
    }
    return hresult::Ok;
}

HResult ServerModule::RegisterLibraryOf(const void* address) const {
    std::optional<std::filesystem::path> library = LibraryOf(address);
    return library ? Register(*library) : hresult::SelfRegClass;
}

HResult ServerModule::Unregister() const {
    bool ok = true;
    // Remove stands before && so that one failure does not skip the classes after it.
    for (const ClassEntry& entry : classes_) ok = ClassRegistration::Remove(entry) && ok;
    return ok ? hresult::Ok : hresult::SelfRegClass;
}

std::optional<std::filesystem::path> ServerModule::LibraryOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') return std::nullopt;
    std::error_code error;
    // dladdr can give the name the library was loaded by; it is made absolute against the working
    // folder and links are resolved where the path exists.
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(info.dli_fname, error), error);
    if (error || !path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace platform::com
