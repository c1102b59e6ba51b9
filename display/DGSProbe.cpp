/*
 * Reads a probe file as eight tagged 16-byte records, numbered from 1, into the fields in their
 * declared order. A missing file gives 53 and any unreadable record gives 62, each with a default
 * probe, so no half-filled probe comes back.
 */
#include "display/DGSProbe.h"

#include <array>

#include "display/TaggedRecords.h"
#include "instrument/ParamFile.h"
#include "platform/com/AutomationError.h"

namespace display {

DGSProbe::Result DGSProbe::Read(const std::filesystem::path& file) {
    const auto records = TaggedRecords::Open(file, kRecordLength);
    if (!records) return {{}, platform::err::FileNotFound};
    DGSProbe p;
    const std::array<float*, kRecords> fields = {&p.frequency, &p.crystalDia,    &p.delayMM,     &p.addGain,
                                                 &p.rangeCode, &p.delayVelocity, &p.matVelocity, &p.angle};
    for (std::size_t r = 0; r < kRecords; ++r) {
        const auto v = records->Value(r + 1);
        if (!v) return {{}, instrument::kErrPastEndOfFile};
        *fields[r] = *v;
    }
    return {p, 0};
}

}  // namespace display
