/*
 * Gives the registry a store of its own in the scratch folder and walks a key tree through the
 * registry's calls. The walk checks that each subkey enumeration hands out, other than names
 * holding a backslash or NUL, opens by name, and that each value's queried size matches its
 * enumerated data.
 */
#include "fuzz/RegistryScratch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/FuzzScratch.h"

namespace fuzz {

namespace reg = platform::registry;

namespace {

// Prints only the name's length, since a name from the input may hold any bytes.
[[noreturn]] void Fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "registry walk: %s (%zu-byte name)\n", what, name.size());
    std::abort();
}

}  // namespace

void FreshRegistryStore() {
    const auto folder = ScratchFolder() / "registry";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    reg::SetStoreFolder(folder);
}

void WalkTree(const reg::RegKey& key) {
    std::string name;
    // Enumeration runs by index until a call stops succeeding, descending into each child before
    // the next index.
    for (std::uint32_t i = 0; reg::RegEnumKey(key, i, name) == reg::RegStatus::Success; ++i) {
        reg::RegKey child;
        // Names holding a NUL or a backslash cannot be opened by path; they enumerate.
        if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) continue;
        if (reg::RegOpenKey(key, name, child) != reg::RegStatus::Success) Fail("an enumerated key does not open", name);
        WalkTree(child);
    }
    reg::ValueType type{};
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; reg::RegEnumValue(key, i, name, type, data) == reg::RegStatus::Success; ++i) {
        std::uint32_t size = 0;
        // Null buffers ask only for the size; MoreData counts as an answer.
        const auto probe = reg::RegQueryValue(key, name, nullptr, nullptr, size);
        if (probe != reg::RegStatus::Success && probe != reg::RegStatus::MoreData) Fail("a value does not answer", name);
        if (size != data.size()) Fail("a value's size differs from its enumeration", name);
    }
}

}  // namespace fuzz
