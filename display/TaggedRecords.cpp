#include "display/TaggedRecords.h"

#include <bit>
#include <cmath>
#include <limits>
#include <fstream>
#include <iterator>

#include "platform/base/LittleEndian.h"

namespace display {

namespace {

enum TypeCode : std::uint16_t { kInt16 = 2, kInt32 = 3, kSingle = 4, kDouble = 5 };

std::size_t SizeOf(std::uint16_t type) {
    switch (type) {
        case kInt16: return 2;
        case kInt32: case kSingle: return 4;
        case kDouble: return 8;
        default: return 0;
    }
}

}  // namespace

std::optional<TaggedRecords> TaggedRecords::Open(const std::filesystem::path& file, std::size_t recordLength) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return TaggedRecords(std::move(bytes), recordLength);
}

std::optional<float> TaggedRecords::Value(std::size_t record) const {
    // The record's start is bounded by division before it is computed, so that a record
    // number near the top of size_t cannot wrap the offset back into the buffer; the
    // rest is measured from the end of the file, which cannot wrap either.
    if (record == 0 || recordLength_ == 0 || record - 1 > bytes_.size() / recordLength_) return std::nullopt;
    const std::size_t at = (record - 1) * recordLength_;
    const std::size_t left = bytes_.size() - at;
    if (left < 2) return std::nullopt;
    const std::uint16_t type = platform::GetLe16(bytes_.data() + at);
    const std::size_t size = SizeOf(type);
    if (size == 0 || size + 2 > recordLength_ || size > left - 2) return std::nullopt;
    const std::uint8_t* value = bytes_.data() + at + 2;
    switch (type) {
        case kInt16: return static_cast<float>(platform::GetLe<std::int16_t>(value));
        case kInt32: return static_cast<float>(platform::GetLe<std::int32_t>(value));
        case kSingle: return platform::GetLeSingle(value);
        default: {
            // A double beyond single range is no value a single can take.
            const double d = std::bit_cast<double>(platform::GetLe<std::uint64_t>(value));
            if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
            return static_cast<float>(d);
        }
    }
}

}  // namespace display
