// A hive file imported under a key of the machine root, as the instrument imports a
// user's hive: the key is replaced whole by the hive's tree and written to the store.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzScratch.h"
#include "fuzz/RegistryScratch.h"
#include "instrument/PRModule.h"
#include "platform/registry/Registry.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FreshRegistryStore();
    const fuzz::ScratchFile file(data, size, "import.hiv");
    const auto st = instrument::ImportRegistryHive(file.Path(), "Software\\Kelvark\\Import");
    if (st != reg::RegStatus::Success) return 0;
    reg::RegKey imported;
    if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark\\Import", imported) !=
        reg::RegStatus::Success) {
        std::fprintf(stderr, "import: an imported hive left no key\n");
        std::abort();
    }
    fuzz::WalkTree(imported);
    return 0;
}
