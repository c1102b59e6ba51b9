// The registry store's own files: a folder holding the input as the machine root's
// file is loaded as the store, walked, and changed once, which writes the loaded tree
// back through the hive writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "fuzz/FuzzScratch.h"
#include "fuzz/RegistryScratch.h"
#include "platform/registry/Registry.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzz::ScratchFolder() / "store";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    fuzz::WriteBytes(folder / "HKLM.hive", data, size);

    reg::SetStoreFolder(folder);
    const reg::RegKey machine = reg::RegKey::Root(reg::RootKey::LocalMachine);
    fuzz::WalkTree(machine);
    reg::RegKey key;
    const std::uint8_t value[] = {'1', 0};
    if (reg::FirstFailure({reg::RegCreateKey(machine, "Software\\Kelvark\\Fuzz", key),
                           reg::RegSetValue(key, "Written", reg::ValueType::Sz, value, sizeof value)}) !=
        reg::RegStatus::Success) {
        std::fprintf(stderr, "store: a loaded store cannot be written back\n");
        std::abort();
    }
    key.Close();
    fuzz::FreshRegistryStore();
    std::filesystem::remove_all(folder, ec);
    return 0;
}
