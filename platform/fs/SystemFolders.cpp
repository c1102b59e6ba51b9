/*
 * Keeps settable overrides for the system, library and temporary folders in one mutex-guarded
 * record. Each getter answers the override when it is set, and a default otherwise. The system and
 * library defaults are derived once from the folder of the loaded object that holds this code. The
 * temporary default is asked of the standard library on every call, with "/tmp" when that fails.
 * Setting an empty path makes a getter use its default again.
 */
#include "platform/fs/SystemFolders.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>

namespace platform::fs {

namespace {

// An empty path marks "no override", so an empty folder can never itself be an override.
struct Folders {
    std::mutex mutex;
    std::filesystem::path system;  // guarded by mutex; empty: default
    std::filesystem::path temp;    // guarded by mutex; empty: default
    std::filesystem::path library; // guarded by mutex; empty: default
};

// A function-local static is built on first use and its initialisation is thread-safe.
Folders& State() {
    static Folders folders;
    return folders;
}

// The folder of the shared object that holds this function: the installation folder
// of the deliverable, whatever program loaded it.
std::filesystem::path InstallationFolder() {
    // dladdr on this function's own address names the shared object or program that contains it,
    // not the program that loaded it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&InstallationFolder), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] != '\0') {
        std::error_code ec;
        const auto file = std::filesystem::weakly_canonical(info.dli_fname, ec);
        if (!ec) return file.parent_path();
    }
    std::error_code ec;
    // Without dladdr's answer, the executable's folder from /proc/self/exe is used, then the
    // working folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

}  // namespace

std::filesystem::path GetSystemFolder() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.system.empty()) return s.system;
    }
    // Computed once per process; a later change to the installation's location is not seen.
    static const std::filesystem::path byDefault = InstallationFolder() / "system";
    return byDefault;
}

void SetSystemFolder(std::filesystem::path folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.system = std::move(folder);
}

std::filesystem::path GetLibraryFolder() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.library.empty()) return s.library;
    }
    static const std::filesystem::path byDefault = InstallationFolder();
    return byDefault;
}

void SetLibraryFolder(std::filesystem::path folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.library = std::move(folder);
}

std::filesystem::path GetTempFolder() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.temp.empty()) return s.temp;
    }
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : temp;
}

void SetTempFolder(std::filesystem::path folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.temp = std::move(folder);
}

}  // namespace platform::fs
