// A read-only file of fixed-length records, numbered from 1, each holding one tagged
// value: a 16-bit type code (2 int16, 3 int32, 4 single, 5 double) and the value after
// it, little-endian. The probe files and the DGS table are written this way.
//   auto file = TaggedRecords::Open(path, 16);     // nullopt: the file cannot be read
//   std::optional<float> f = file->Value(1);       // nullopt: past the end, unknown type
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace display {

class TaggedRecords {
public:
    [[nodiscard]] static std::optional<TaggedRecords> Open(const std::filesystem::path& file, std::size_t recordLength);
    TaggedRecords(std::vector<std::uint8_t> bytes, std::size_t recordLength)
        : bytes_(std::move(bytes)), recordLength_(recordLength) {}

    // Record `record` (from 1) as single precision; nullopt when the record lies past
    // the end of the file, its type code is not a number's or it is beyond single range.
    [[nodiscard]] std::optional<float> Value(std::size_t record) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t recordLength_;
};

}  // namespace display
