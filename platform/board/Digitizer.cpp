#include "platform/board/Digitizer.h"

#include <algorithm>

namespace platform::board {
namespace {

enum Port : int {
    kAddressLow = 0,
    kAddressMiddle = 1,
    kAddressHigh = 2,
    kControl = 3,
    kPrfLow = 6,
    kPrfHigh = 7,
    kDecimationStartLow = 0xA,
    kDecimationStartHigh = 0xB,
    kDecimationRemainder = 0xC,
    kDecimationEnable = 0xD,  // the rate flag of the first model
    kRateLow = 0xE,           // rate code (first model) or decimation factor
    kRateHigh = 0xF,
};

constexpr std::uint8_t kArmBit = 0x02;
constexpr std::uint8_t kFireBit = 0x01;

enum Status : std::uint8_t {
    kWaiting = 0,    // armed, or fired and waiting for the repetition timer
    kAcquiring = 3,
    kDone = 2,
};

constexpr std::uint32_t kAddressMask = 0xFFFFFF;
constexpr std::uint16_t kZeroLine = 511;
constexpr double kClockMHz = 80.0;
constexpr double kPrfClockHz = 78125.0;  // the 80 MHz clock divided by 1024

std::uint8_t Signature(DigitizerModel model) {
    return model == DigitizerModel::First ? 0xA8 : 0xB8;
}

}  // namespace

SamplingPlan::Span SamplingPlan::WordSpan(std::uint32_t word) const {
    // With decimation, each group of factor+1 samples (one more for the first `remainder` groups)
    // gives two words: the even word takes the first half, the odd word the rest. Example: factor
    // 3, remainder 1, start 0 give words 0 and 1 samples 0-1 and 2-4, and words 2 and 3 samples
    // 5-6 and 7-8.
    if (!decimate) return {word, 1};
    const std::uint64_t group = word / 2;
    const std::uint64_t size = std::uint64_t{factor} + 1;
    // A factor of 0 gives groups of one sample, so each word is one sample counted from start.
    if (size < 2) return {start + std::uint64_t{word}, 1};
    const std::uint64_t first = start + group * size + std::min<std::uint64_t>(group, remainder);
    const auto count = static_cast<std::uint32_t>(size + (group < remainder ? 1 : 0));
    const std::uint32_t firstHalf = count / 2;
    if (word % 2 == 0) return {first, firstHalf};
    return {first + firstHalf, count - firstHalf};
}

double SamplingPlan::SampleRateMHz() const {
    if (!decimate || factor < 1) return kClockMHz;
    // Two words come from each group of factor+1 clock samples: factor 3 gives 2 * 80 / 4 = 40
    // MHz.
    return 2.0 * kClockMHz / (factor + 1.0);
}

Digitizer::Digitizer(DigitizerModel model) : model_(model) {}

std::span<std::uint16_t> Digitizer::Tail(std::uint32_t from) {
    const std::size_t words = kMemoryWords - from;
    // The tail only grows, at its front, so words already rendered keep their distance from the
    // end of memory.
    if (tail_.size() < words) tail_.insert(tail_.begin(), words - tail_.size(), kZeroLine);
    return std::span<std::uint16_t>(tail_).subspan(tail_.size() - words);
}

std::uint16_t Digitizer::WordAt(std::uint32_t at) const {
    const std::size_t fromEnd = kMemoryWords - at;
    return fromEnd <= tail_.size() ? tail_[tail_.size() - fromEnd] : kZeroLine;
}

std::optional<SamplingPlan> Digitizer::Write(int offset, std::uint8_t value) {
    written_[offset] = value;
    switch (offset) {
    case kAddressLow: address_ = (address_ & 0xFFFF00) | value; break;
    case kAddressMiddle: address_ = (address_ & 0xFF00FF) | (std::uint32_t{value} << 8); break;
    case kAddressHigh: address_ = (address_ & 0x00FFFF) | (std::uint32_t{value} << 16); break;
    case kControl:
        // The arm bit is checked first, so a write with both bits set only arms.
        if (value & kArmBit) {
            state_ = State::Armed;
        } else if (value & kFireBit) {
            // The board samples from the counter's start up to the end of its memory.
            SamplingPlan plan = CurrentPlan();
            ++shots_;
            state_ = State::Fired;
            shotStart_ = address_;
            shotWords_ = plan.words;
            // In NeverCompletes mode the shot is counted and marked, but nothing is rendered and
            // the counter stays where it is.
            if (shotMode_ == ShotMode::NeverCompletes) return std::nullopt;
            // Reads take the counter modulo the memory size, so the next word read is word 0.
            address_ = kMemoryWords;
            return plan;
        }
        break;
    default: break;
    }
    return std::nullopt;
}

std::uint8_t Digitizer::Read(int offset) {
    if (offset == kControl) return Signature(model_) | Status();
    if (offset == kDataPort) return static_cast<std::uint8_t>(ReadData());
    return 0xFF;
}

std::uint16_t Digitizer::ReadData() {
    const std::uint16_t word = WordAt(address_ % kMemoryWords);
    address_ = (address_ + 1) & kAddressMask;
    return word;
}

void Digitizer::ReadData(std::span<std::uint16_t> words) {
    // The memory size divides the counter's range, so a run wraps only at the memory's end.
    std::size_t done = 0;
    while (done < words.size()) {
        const std::uint32_t at = address_ % kMemoryWords;
        const std::size_t run = std::min<std::size_t>(words.size() - done, kMemoryWords - at);
        // Words below the stored tail read as the zero line.
        const std::size_t tailStart = kMemoryWords - tail_.size();
        // Words from `at` up to the start of the stored tail are zero-line words; the rest of the
        // run is copied from the tail.
        const std::size_t zeros = tailStart > at ? std::min<std::size_t>(run, tailStart - at) : 0;
        const auto to = words.begin() + static_cast<std::ptrdiff_t>(done);
        std::fill_n(to, zeros, kZeroLine);
        if (zeros < run)
            std::copy_n(tail_.begin() + static_cast<std::ptrdiff_t>(at + zeros - tailStart), run - zeros,
                        to + static_cast<std::ptrdiff_t>(zeros));
        address_ = (address_ + static_cast<std::uint32_t>(run)) & kAddressMask;
        done += run;
    }
}

std::span<std::uint16_t> Digitizer::ShotMemory() {
    // A fire with the counter at or past the end of memory plans no words, and gets an empty span
    // here rather than a call to Tail with a start beyond the memory.
    if (shotWords_ == 0) return {};
    return Tail(shotStart_).first(shotWords_);
}

std::uint8_t Digitizer::Status() {
    switch (state_) {
    case State::Idle:
    case State::Armed: return kWaiting;
    // A completing shot reads as waiting, then acquiring, then done from the third status read on;
    // in any other mode it stays acquiring.
    case State::Fired:
        state_ = State::Acquiring;
        return kWaiting;
    case State::Acquiring:
        if (shotMode_ == ShotMode::Completes) state_ = State::Done;
        return kAcquiring;
    case State::Done: return kDone;
    }
    return kWaiting;
}

SamplingPlan Digitizer::CurrentPlan() const {
    SamplingPlan plan;
    plan.words = address_ < kMemoryWords ? kMemoryWords - address_ : 0;
    plan.decimate = written_[kDecimationEnable] != 0;
    if (model_ == DigitizerModel::First) {
        // The rate code is the factor negated: 0xFD is 3, 0xC1 is 63.
        plan.factor = static_cast<std::uint8_t>(-written_[kRateLow]);
    } else {
        plan.factor = written_[kRateLow] | (std::uint32_t{written_[kRateHigh]} << 8);
        plan.start = written_[kDecimationStartLow] | (std::uint32_t{written_[kDecimationStartHigh]} << 8);
        plan.remainder = written_[kDecimationRemainder];
    }
    return plan;
}

AcquisitionInfo Digitizer::Info() const {
    AcquisitionInfo info;
    info.sampleRateMHz = CurrentPlan().SampleRateMHz();
    const std::uint32_t divider = written_[kPrfLow] | (std::uint32_t{written_[kPrfHigh]} << 8);
    // The timer counts from the divider up to its overflow; a divider of 0 stops it.
    info.prfHz = divider == 0 ? 0.0 : kPrfClockHz / (0x10000 - divider);
    info.shots = shots_;
    info.lastShotWords = shotWords_;
    return info;
}

}  // namespace platform::board
