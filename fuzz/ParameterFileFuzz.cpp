// A channel's parameter file of any version as the open reads it: the whole file
// checked, then its PreDGS snapshot checked and written back to the channel's key.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/ParameterFile.h"
#include "engine/PreDgsSnapshot.h"
#include "fuzz/FuzzScratch.h"
#include "fuzz/RegistryScratch.h"
#include "platform/fs/SystemFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The snapshot check goes through a temporary file: keep it in the scratch folder.
    static const bool ready = (platform::fs::SetTempFolder(fuzz::ScratchFolder()), true);
    static_cast<void>(ready);
    const auto parsed = engine::ParameterFile::Parse(std::span(data, size), 1.0f);
    if (parsed.fault != engine::ParameterFile::Fault::None || !parsed.content.display.dgsMode) return 0;
    const auto snapshot = engine::PreDgsSnapshot::Check(parsed.content.preDgs);
    if (!snapshot) return 0;
    fuzz::FreshRegistryStore();
    if (engine::PreDgsSnapshot::Restore("Kovra1", *snapshot) != platform::registry::RegStatus::Success) {
        std::fprintf(stderr, "parameter file: a checked snapshot was not written back\n");
        std::abort();
    }
    return 0;
}
