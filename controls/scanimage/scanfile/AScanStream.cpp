#include "controls/scanimage/scanfile/AScanStream.h"

#include <algorithm>

namespace controls::scanimage {

bool AScanStreamFeed::Fill(std::uint8_t* out, std::uint32_t room, std::uint32_t& placed) {
    placed = 0;
    while (column_ < slots_.size()) {
        const AScanSlot& slot = slots_[column_];
        if (!slot.Present()) {
            if (room - placed < 2) return false;
            out[placed++] = 0xFF;
            out[placed++] = 0xFF;
            ++column_;
            continue;
        }
        const std::span<const std::uint16_t> s = slot.Samples();
        const std::size_t total = s.size() * 2;
        // The high byte of a sample that the previous piece began.
        if ((offset_ & 1) != 0 && placed < room) {
            out[placed++] = static_cast<std::uint8_t>(s[offset_ / 2] >> 8);
            ++offset_;
        }
        const std::size_t whole = std::min((total - offset_) / 2, static_cast<std::size_t>(room - placed) / 2);
        const std::uint16_t* samples = s.data() + offset_ / 2;
        for (std::size_t k = 0; k < whole; ++k) {
            out[placed + 2 * k] = static_cast<std::uint8_t>(samples[k]);
            out[placed + 2 * k + 1] = static_cast<std::uint8_t>(samples[k] >> 8);
        }
        placed += static_cast<std::uint32_t>(2 * whole);
        offset_ += 2 * whole;
        // The low byte of a sample that the next piece ends.
        if (offset_ < total && placed < room) {
            out[placed++] = static_cast<std::uint8_t>(s[offset_ / 2]);
            ++offset_;
        }
        if (offset_ < total) return false;
        offset_ = 0;
        ++column_;
    }
    return true;
}

bool AScanStreamSink::Take(const std::uint8_t* in, std::size_t n) {
    std::size_t at = 0;
    while (at < n) {
        if (column_ >= slots_.size()) return false;
        AScanSlot& slot = slots_[column_];
        const std::size_t total = slot.Count() > 0 ? static_cast<std::size_t>(slot.Count()) * 2 : 0;
        if (total == 0) return false;  // a column without samples takes no bytes
        // A column's first two bytes tell absent from present.
        if (offset_ < 2) {
            head_[offset_++] = in[at++];
            if (offset_ < 2) continue;
            const auto first = static_cast<std::uint16_t>(head_[0] | head_[1] << 8);
            if (first == kAbsentColumn) {
                slot.MakeAbsent();
                NextColumn();
                continue;
            }
            slot.Filling(1)[0] = first;
        }
        // Only the samples that this piece reaches: a count read from a file is no
        // promise that the bytes follow.
        const std::span<std::uint16_t> s = slot.Filling((std::min(total, offset_ + (n - at)) + 1) / 2);
        // The high byte of a sample that the previous piece began.
        if ((offset_ & 1) != 0 && at < n) {
            s[offset_ / 2] = static_cast<std::uint16_t>((s[offset_ / 2] & 0x00FF) | in[at++] << 8);
            ++offset_;
        }
        const std::size_t whole = std::min((total - offset_) / 2, (n - at) / 2);
        std::uint16_t* samples = s.data() + offset_ / 2;
        for (std::size_t k = 0; k < whole; ++k) {
            samples[k] = static_cast<std::uint16_t>(in[at + 2 * k] | in[at + 2 * k + 1] << 8);
        }
        offset_ += 2 * whole;
        at += 2 * whole;
        // The low byte of a sample that the next piece ends.
        if (offset_ < total && at < n) {
            s[offset_ / 2] = in[at++];
            ++offset_;
        }
        if (offset_ == total) {
            slot.MakePresent();
            NextColumn();
        }
    }
    return true;
}

void AScanStreamSink::NextColumn() {
    ++column_;
    offset_ = 0;
}

void AScanStreamSink::Finish() {
    if (column_ < slots_.size() && offset_ > 0) slots_[column_].MakeAbsent();
}

}  // namespace controls::scanimage
