// DGS probe files "<probe>.dgs": the reader takes only a path.
#include <cstdint>

#include "display/DGSProbe.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFile file(data, size, "PROBE.dgs");
    static_cast<void>(display::DGSProbe::Read(file.Path()));
    return 0;
}
