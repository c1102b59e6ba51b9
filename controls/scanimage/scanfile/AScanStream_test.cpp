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
                ASSERT_TRUE(last || placed > 0);
            }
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
            const std::uint8_t extra[] = {0};
            EXPECT_FALSE(sink.Take(extra, 1));
        }
    }
}

}  // namespace
}  // namespace controls::scanimage
