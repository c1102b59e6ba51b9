/*
 * Keeps one column's samples in a vector that is allocated only when data arrives. A negative
 * count is treated as zero in every method.
 */
#include "controls/scanimage/scanfile/AScanSlot.h"

#include <algorithm>

namespace controls::scanimage {

bool AScanSlot::Store(std::span<const std::uint16_t> samples) {
    const std::size_t n = count_ > 0 ? static_cast<std::size_t>(count_) : 0;
    if (samples.size() < n) return false;
    // Replace mode, or the first store in KeepMaximum mode, copies the samples; later KeepMaximum
    // stores merge per sample. For example, {3,9} stored after {5,2} gives {5,9}.
    if (mode_ == SlotMode::Replace || !present_) {
        samples_.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
        present_ = true;
        return true;
    }
    // Amplitudes are unsigned: keep the stronger one.
    for (std::size_t i = 0; i < n; ++i) samples_[i] = std::max(samples_[i], samples[i]);
    return true;
}

std::span<std::uint16_t> AScanSlot::MakePresent() {
    samples_.resize(count_ > 0 ? static_cast<std::size_t>(count_) : 0);
    present_ = true;
    return samples_;
}

std::span<std::uint16_t> AScanSlot::Filling(std::size_t filled) {
    const std::size_t n = count_ > 0 ? static_cast<std::size_t>(count_) : 0;
    // Filling only grows the vector, never shrinks it. With count 5 and one sample held,
    // Filling(3) resizes to 3, and Filling(9) also resizes only to 3.
    if (samples_.size() < std::min(filled, n)) samples_.resize(std::min(filled, n));
    return samples_;
}

void AScanSlot::MakeAbsent() {
    present_ = false;
    samples_.clear();
    // Releases the memory too, so absent columns go back to costing nothing.
    samples_.shrink_to_fit();
}

}  // namespace controls::scanimage
