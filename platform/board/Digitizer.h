// One digitizer board (ports A+0..A+15): control and status, the address counter,
// the rate and decimation registers, the PRF divider and the sample memory.
//   Digitizer adc(DigitizerModel::First);
//   adc.Write(3, 6); adc.Write(3, 4); ...; if (auto plan = adc.Write(3, 5)) Render(*plan, adc.ShotMemory());
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::board {

// First: signature 0xA8, one rate-code byte. Second: signature 0xB8, decimation
// factor, start and remainder registers (the second control build and the
// multichannel control).
enum class DigitizerModel : std::uint8_t { First, Second };

enum class ShotMode : std::uint8_t {
    Completes,      // status reports done a few polls after the fire
    NeverCompletes, // the shot hangs in acquisition, as with a board that lost its trigger
};

// How one shot turns 80 MHz samples into memory words. Without decimation each word
// is one sample. With it the board skips `start` samples, then takes groups of
// factor + 1 samples (the first `remainder` groups one more) and stores two words per
// group, each the sample farthest from the zero line in its half of the group.
struct SamplingPlan {
    std::uint32_t words = 0;
    bool decimate = false;
    std::uint32_t start = 0;
    std::uint32_t factor = 0;
    std::uint32_t remainder = 0;

    struct Span {
        std::uint64_t first;  // 80 MHz sample index from the trigger
        std::uint32_t count;
    };
    Span WordSpan(std::uint32_t word) const;
    double SampleRateMHz() const;
};

struct AcquisitionInfo {
    double sampleRateMHz = 80.0;   // of the next shot, from the registers now
    double prfHz = 0.0;            // of the repetition timer; 0 while it is stopped
    std::uint64_t shots = 0;       // fires seen
    std::uint32_t lastShotWords = 0;
};

class Digitizer {
public:
    static constexpr int kPortCount = 16;
    static constexpr int kDataPort = 4;
    static constexpr std::uint32_t kMemoryWords = 0x80000;

    explicit Digitizer(DigitizerModel model);

    // A write that fires returns the plan of the shot; the caller fills ShotMemory().
    std::optional<SamplingPlan> Write(int offset, std::uint8_t value);
    std::uint8_t Read(int offset);
    std::uint16_t ReadData();
    // words.size() reads of the data port at once.
    void ReadData(std::span<std::uint16_t> words);

    // Where the words of the shot just fired go.
    std::span<std::uint16_t> ShotMemory();
    void SetShotMode(ShotMode mode) { shotMode_ = mode; }

    std::uint8_t Register(int offset) const { return written_.at(offset); }
    AcquisitionInfo Info() const;

private:
    enum class State : std::uint8_t { Idle, Armed, Fired, Acquiring, Done };

    SamplingPlan CurrentPlan() const;
    std::uint8_t Status();
    // The memory's words from `from` to its end, stored from then on.
    std::span<std::uint16_t> Tail(std::uint32_t from);
    std::uint16_t WordAt(std::uint32_t at) const;

    DigitizerModel model_;
    ShotMode shotMode_ = ShotMode::Completes;
    std::array<std::uint8_t, kPortCount> written_{};
    std::uint32_t address_ = 0;  // 24-bit counter: shot start, then read pointer
    State state_ = State::Idle;
    std::uint32_t shotStart_ = 0;
    std::uint32_t shotWords_ = 0;
    std::uint64_t shots_ = 0;
    // Shots fill the memory from the start address to its end, so only the tail from
    // the lowest start yet is stored: a board is made in every test and fuzz input,
    // and the whole megabyte cost more than the rest of it. Below it the memory holds
    // the zero line it powered up with.
    std::vector<std::uint16_t> tail_;
};

}  // namespace platform::board
