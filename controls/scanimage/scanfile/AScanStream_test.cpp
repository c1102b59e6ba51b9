/*
 * Tests AScanStreamFeed and AScanStreamSink as a pair. The first test streams nine five-sample
 * columns, every third one absent, through the feed in pieces of several sizes. It reads them back
 * through the sink in other sizes, so that samples split across pieces at odd offsets in both
 * directions. It then checks that presence and samples match. The second test checks that a huge
 * declared count allocates only for the bytes that actually arrive.
 */
#include "controls/scanimage/scanfile/AScanStream.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace controls::scanimage {
namespace {

std::vector<AScanSlot> Columns() {
    std::vector<AScanSlot> slots(9, AScanSlot(SlotMode::Replace, 5));
    for (std::size_t c = 0; c < slots.size(); ++c) {
        if (c % 3 == 2) continue;
        std::vector<std::uint16_t> s(5);
        // The values differ by column and by index, and their two bytes differ, so a swapped or
        // shifted byte shows up. For example, c=0, i=1 gives 0x1213.
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint16_t>(0x0102 * (c + 1) + i * 0x1111);
        EXPECT_TRUE(slots[c].Store(s));
    }
    return slots;
}

TEST(AScanStream, PiecesSplitAtOddOffsetsReassemble) {
    const auto slots = Columns();
    // The feed needs room for an absent column's marker: two bytes at least.
    for (std::uint32_t feedPiece : {2u, 3u, 7u, 4096u}) {
        for (std::size_t takePiece : {std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{1000}}) {
            SCOPED_TRACE("feed " + std::to_string(feedPiece) + " take " + std::to_string(takePiece));
            AScanStreamFeed feed(slots);
            std::vector<std::uint8_t> stream, piece(feedPiece);
            bool last = false;
            while (!last) {
                std::uint32_t placed = 0;
                last = feed.Fill(piece.data(), feedPiece, placed);
                stream.insert(stream.end(), piece.begin(), piece.begin() + placed);
                // A call that is not the last must place something; otherwise this loop would
                // never end.
                ASSERT_TRUE(last || placed > 0);
            }
            // Six present columns of 5 samples at 2 bytes each give 60 bytes, plus 2 for each of
            // the three absent markers: 66.
            EXPECT_EQ(stream.size(), 6u * 10 + 3u * 2);
            std::vector<AScanSlot> back(slots.size(), AScanSlot(SlotMode::Replace, 5));
            AScanStreamSink sink(back);
            for (std::size_t at = 0; at < stream.size(); at += takePiece) {
                ASSERT_TRUE(sink.Take(stream.data() + at, std::min(takePiece, stream.size() - at)));
            }
            sink.Finish();
            for (std::size_t c = 0; c < slots.size(); ++c) {
                ASSERT_EQ(back[c].Present(), slots[c].Present()) << c;
                if (slots[c].Present()) {
                    EXPECT_TRUE(std::ranges::equal(back[c].Samples(), slots[c].Samples())) << c;
                }
            }
            // Every column has been taken, so even one more byte is refused.
            const std::uint8_t extra[] = {0};
            EXPECT_FALSE(sink.Take(extra, 1));
        }
    }
}

// A column takes memory for the samples that arrived, not for the count it was made
// with: a file's count is no promise that its bytes follow.
TEST(AScanStream, AColumnGrowsWithTheBytesThatArrive) {
    // Allocating 100 million samples up front would need about 200 MB.
    std::vector<AScanSlot> back(1, AScanSlot(SlotMode::KeepMaximum, 100'000'000));
    AScanStreamSink sink(back);
    const std::uint8_t piece[] = {1, 2, 3, 4, 5};
    // The first two bytes form 0x0201, which is not the absent marker. The sink then sizes the
    // column to (2+3+1)/2 = 3 samples.
    ASSERT_TRUE(sink.Take(piece, sizeof piece));
    EXPECT_FALSE(back[0].Present());
    EXPECT_LE(back[0].Samples().size(), 3u);
    sink.Finish();
    EXPECT_FALSE(back[0].Present());
    EXPECT_TRUE(back[0].Samples().empty());
}

}  // namespace
}  // namespace controls::scanimage
