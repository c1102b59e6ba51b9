// The DGS table "dgstable.dat": the reflector sizes, then one set of curves. The
// reflector asked for follows from the input's length, so every curve (and the numbers
// just outside 0..13) gets its turn.
#include <cstdint>

#include "display/DGSTable.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFile file(data, size, "dgstable.dat");
    static_cast<void>(display::DGSTable::ReadSizes(file.Path()));
    const int reflector = static_cast<int>(size % (display::DGSTable::kReflectors + 2)) - 1;
    static_cast<void>(display::DGSTable::ReadCurves(file.Path(), reflector));
    return 0;
}
