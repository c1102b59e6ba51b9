// Map scan files as the map post-processing control opens them, in both signatures:
// the file read whole, its columns laid out and the map image rendered.
#include <cstdint>

#include "controls/scanimage/mappp/engine/FMapPPEngine.h"
#include "fuzz/FuzzScratch.h"

namespace si = controls::scanimage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFile file(data, size, "scan.fmp");
    for (const si::Mode08 mode : {si::Mode08::No, si::Mode08::Yes}) {
        si::FMapPPEngine engine;
        if (engine.Load(file.Path(), mode) == si::LoadError::None) engine.Start();
    }
    return 0;
}
