// One image column's A-scan: its samples and whether the column holds data. A slot
// either replaces its samples on every store or keeps the per-sample maximum.
//   std::vector<AScanSlot> slots(n, AScanSlot(SlotMode::KeepMaximum, 512));
//   slots[c].Store(samples);  if (slots[c].Present()) Draw(slots[c].Samples());
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace controls::scanimage {

enum class SlotMode { KeepMaximum, Replace };

class AScanSlot {
public:
    AScanSlot(SlotMode mode, std::int16_t count) : mode_(mode), count_(count) {}

    SlotMode Mode() const { return mode_; }
    std::int16_t Count() const { return count_; }
    bool Present() const { return present_; }
    // Count() samples once present; empty before.
    std::span<const std::uint16_t> Samples() const { return samples_; }

    // Takes the first Count() samples; fewer are refused (false, nothing changes).
    bool Store(std::span<const std::uint16_t> samples);
    // A present slot's samples to fill directly (a loader); marks it present.
    std::span<std::uint16_t> MakePresent();
    void MakeAbsent();

private:
    SlotMode mode_;
    std::int16_t count_;
    bool present_ = false;
    // Allocated on the first store: absent columns cost nothing.
    std::vector<std::uint16_t> samples_;
};

}  // namespace controls::scanimage
