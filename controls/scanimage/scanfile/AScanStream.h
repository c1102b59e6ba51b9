// The A-scan stream of a scan file in pieces of any size: every column in order, its
// samples as 16-bit little-endian values, or the one value 0xFFFF for a column
// without data. The feed writes it from slots, the sink reads it back into slots.
//   AScanStreamFeed feed(slots);   bool last = feed.Fill(buffer, room, placed);
//   AScanStreamSink sink(fresh);   if (!sink.Take(piece, n)) /* more than the columns need */;
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"

namespace controls::scanimage {

inline constexpr std::uint16_t kAbsentColumn = 0xFFFF;

class AScanStreamFeed {
public:
    explicit AScanStreamFeed(std::span<const AScanSlot> slots) : slots_(slots) {}
    // Places up to `room` bytes, continuing where the last call stopped; true once the
    // last column has been given. An absent column's marker is never split.
    bool Fill(std::uint8_t* out, std::uint32_t room, std::uint32_t& placed);

private:
    std::span<const AScanSlot> slots_;
    std::size_t column_ = 0;
    std::size_t offset_ = 0;  // bytes of the current column already given
};

class AScanStreamSink {
public:
    // `slots` are the columns to fill, all absent.
    explicit AScanStreamSink(std::vector<AScanSlot>& slots) : slots_(slots) {}
    // False when bytes remain after the last column.
    [[nodiscard]] bool Take(const std::uint8_t* in, std::size_t n);
    // At the end of the stream: a column left half-done holds no whole A-scan.
    void Finish();

private:
    void NextColumn();

    std::vector<AScanSlot>& slots_;
    std::size_t column_ = 0;
    std::size_t offset_ = 0;  // bytes of the current column already taken
    std::uint8_t head_[2] = {0, 0};
};

}  // namespace controls::scanimage
