/*
 * Reads the universal table through ten-byte tagged records: either the 14 reflector sizes, or,
 * for one reflector, its distance, back-wall and reflector rows. Each read stops at the first
 * record that cannot be read and returns only an error code with zeroed values.
 */
#include "display/DGSTable.h"

#include "display/TaggedRecords.h"
#include "instrument/ParamFile.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

// Fills `row` from the records `recordOf(k)`; false at the first that cannot be read.
template <class Row, class RecordOf>
bool ReadRow(const TaggedRecords& file, Row& row, RecordOf recordOf) {
    for (std::size_t k = 0; k < row.size(); ++k) {
        const auto v = file.Value(recordOf(k));
        if (!v) return false;
        row[k] = *v;
    }
    return true;
}

}  // namespace

DGSTable::Sizes DGSTable::ReadSizes(const std::filesystem::path& file) {
    Sizes out;
    const auto records = TaggedRecords::Open(file, kRecordLength);
    if (!records) return {{}, platform::err::FileNotFound};
    // The sizes are records 45, 67, … up to 45 + 22 × 13 = 331.
    if (!ReadRow(*records, out.value, SizeRecord)) return {{}, instrument::kErrPastEndOfFile};
    return out;
}

DGSTable::Curves DGSTable::ReadCurves(const std::filesystem::path& file, int reflector) {
    Curves out;
    // This is checked before the file is opened, so a bad index gives 9 even when the file is
    // missing.
    if (reflector < 0 || reflector >= static_cast<int>(kReflectors)) {
        out.error = platform::err::SubscriptOutOfRange;
        return out;
    }
    const auto records = TaggedRecords::Open(file, kRecordLength);
    if (!records) return {.error = platform::err::FileNotFound};
    const auto i = static_cast<std::size_t>(reflector);
    // All three rows come from the one opened file. Reflector 3, for example, reads records 112 to
    // 132.
    if (!ReadRow(*records, out.distance, DistanceRecord) || !ReadRow(*records, out.backWall, BackWallRecord) ||
        !ReadRow(*records, out.reflector, [i](std::size_t j) { return ReflectorRecord(i, j); }))
        return {.error = instrument::kErrPastEndOfFile};
    return out;
}

}  // namespace display
