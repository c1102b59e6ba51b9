// Weld scan files as the weld control's post-processing opens them, in both
// signatures: the header, the image laid out from the stored geometry, the A-scans,
// then the view composed and drawn.
#include <cstdint>

#include "controls/weld/QuarnEngine.h"
#include "fuzz/FuzzScratch.h"

namespace weld = controls::weld;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFile file(data, size, "scan.wld");
    for (const weld::Mode08 mode : {weld::Mode08::No, weld::Mode08::Yes}) {
        weld::QuarnSite site;
        weld::QuarnEngine engine(site, weld::Work::PostProcessing);
        static_cast<void>(engine.Load(file.Path(), mode));
    }
    return 0;
}
