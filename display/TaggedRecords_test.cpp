#include "display/TaggedRecords.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace display {
namespace {

// Records of 8 bytes: an int16 7, a single 2.5, and a last one cut after its value.
std::vector<std::uint8_t> ThreeRecords() {
    return {2, 0, 7, 0, 0, 0, 0, 0,  //
            4, 0, 0, 0, 0x20, 0x40, 0, 0,  //
            3, 0, 0xFF, 0xFF, 0xFF, 0xFF};
}

TEST(TaggedRecordsTest, RecordNumbersOutsideTheFileAreRefusedWithoutWrapping) {
    const TaggedRecords file(ThreeRecords(), 8);
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t record;
        std::optional<float> value;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {1, 7.0f},
        {2, 2.5f},
        {3, -1.0f},  // the file ends right after the value: still whole
        {4, std::nullopt},
        {kMax / 8 + 1, std::nullopt},
        // (record - 1) * 8 wraps to 0 or to 8 here: the first or second record's offset.
        {kMax / 8 + 2, std::nullopt},
        {kMax / 8 + 3, std::nullopt},
        {kMax - 1, std::nullopt},
        {kMax, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(file.Value(c.record), c.value);
    }
}

TEST(TaggedRecordsTest, AValueCutShortOrLongerThanItsRecordIsRefused) {
    EXPECT_EQ(TaggedRecords({4, 0, 0, 0, 0x20}, 8).Value(1), std::nullopt);
    EXPECT_EQ(TaggedRecords({5, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 8).Value(1), std::nullopt);  // 10 bytes in 8
    EXPECT_EQ(TaggedRecords(ThreeRecords(), 0).Value(1), std::nullopt);
}

}  // namespace
}  // namespace display
