// TOFD scan files as the TOFD post-processing control opens them, in both signatures:
// the file read whole, the image laid out at its zoom, then linearised to depth.
#include <cstdint>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "fuzz/FuzzScratch.h"

namespace si = controls::scanimage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFile file(data, size, "scan.tfd");
    for (const si::Mode08 mode : {si::Mode08::No, si::Mode08::Yes}) {
        si::TofdPPEvents events;
        si::TofdPPEngine engine(events);
        if (engine.Load(file.Path(), mode) == 0) static_cast<void>(engine.Linearize());
    }
    return 0;
}
