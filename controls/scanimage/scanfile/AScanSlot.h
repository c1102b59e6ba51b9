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
    // Map and TOFD scans hold up to 32767 samples a column; the weld scan's count is 32-bit.
    AScanSlot(SlotMode mode, std::int32_t count) : mode_(mode), count_(count) {}

    SlotMode Mode() const { return mode_; }
    std::int32_t Count() const { return count_; }
    bool Present() const { return present_; }
    // Count() samples once present; empty before.
    std::span<const std::uint16_t> Samples() const { return samples_; }

    // Takes the first Count() samples; fewer are refused (false, nothing changes).
    bool Store(std::span<const std::uint16_t> samples);
    // A present slot's samples to fill directly (a loader); marks it present.
    std::span<std::uint16_t> MakePresent();
    // The first `filled` samples (at most Count()) to fill while a loader's bytes arrive,
    // so a column takes memory only for samples that came; present once MakePresent runs.
    std::span<std::uint16_t> Filling(std::size_t filled);
    void MakeAbsent();

private:
    SlotMode mode_;
    std::int32_t count_;
    bool present_ = false;
    // Allocated on the first store: absent columns cost nothing.
    std::vector<std::uint16_t> samples_;
};

}  // namespace controls::scanimage
