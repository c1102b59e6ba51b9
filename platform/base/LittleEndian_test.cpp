/*
 * Checks the byte order of the putters and appenders against written-out bytes, and how the
 * bounded reader advances, refuses and marks reads that run past its buffer.
 */
#include "platform/base/LittleEndian.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LittleEndian, WritesLowestByteFirst) {
    Bytes out;
    AppendLe16(out, 0x1234);
    AppendLe32(out, 0xA1B2C3D4);
    AppendLe<std::int16_t>(out, -2);
    AppendLeSingle(out, 1.0f);
    // -2 as a 16-bit value is 0xFFFE, hence FE FF; 1.0f has the bits 0x3F800000, hence 00 00 80
    // 3F.
    EXPECT_EQ(out, (Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F}));

    std::uint8_t at[8] = {};
    PutLe64(at, 0x0102030405060708ull);
    EXPECT_EQ(Bytes(at, at + 8), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    // The lowest four bytes, 08 07 06 05, read back as 0x05060708.
    EXPECT_EQ(GetLe32(at), 0x05060708u);
    EXPECT_EQ(GetLe<std::int16_t>(out.data() + 6), -2);
    EXPECT_EQ(GetLeSingle(out.data() + 8), 1.0f);
}

TEST(LittleEndian, ReaderReadsInOrderAndStopsAtTheEnd) {
    const Bytes in{0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0xC1, 0x07};
    LittleEndianReader reader(in);
    EXPECT_EQ(reader.U16(), 0x1234);
    EXPECT_EQ(reader.I32(), -1);
    // Bytes 00 00 20 C1 are the single 0xC1200000, which is -10; ten of the eleven bytes are now
    // used.
    EXPECT_EQ(reader.Single(), -10.0f);
    EXPECT_FALSE(reader.RanPastEnd());
    EXPECT_EQ(reader.Remaining(), 1u);

    EXPECT_EQ(reader.I16(), std::nullopt);  // one byte left: nothing is taken
    EXPECT_TRUE(reader.RanPastEnd());
    EXPECT_EQ(reader.Position(), 10u);
    // The failed I16 took nothing, so the last byte is still there to read.
    EXPECT_EQ(reader.U8(), 7);
    EXPECT_EQ(reader.Bytes(1), std::nullopt);
    // A read of zero bytes succeeds even with nothing left.
    EXPECT_TRUE(reader.Bytes(0).has_value());
}

TEST(LittleEndian, ReaderStartedPastTheEndReadsNothing) {
    const Bytes in{1, 2};
    // A start beyond the two bytes gives Remaining 0 rather than a wrapped-around size.
    LittleEndianReader reader(in, 5);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(reader.U8(), std::nullopt);
    EXPECT_TRUE(reader.RanPastEnd());
}

}  // namespace
}  // namespace platform
