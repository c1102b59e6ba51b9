#include "platform/board/Digitizer.h"

#include <vector>

#include <gtest/gtest.h>

namespace platform::board {
namespace {

constexpr int kControl = 3;

void SetAddress(Digitizer& adc, std::uint32_t address) {
    (void)adc.Write(0, static_cast<std::uint8_t>(address));
    (void)adc.Write(1, static_cast<std::uint8_t>(address >> 8));
    (void)adc.Write(2, static_cast<std::uint8_t>(address >> 16));
}

std::optional<SamplingPlan> ArmAndFire(Digitizer& adc, std::uint32_t words) {
    (void)adc.Write(kControl, 6);
    (void)adc.Write(kControl, 4);
    SetAddress(adc, Digitizer::kMemoryWords - words);
    auto plan = adc.Write(kControl, 5);
    (void)adc.Write(kControl, 4);
    return plan;
}

TEST(Digitizer, RateRegistersSetTheSampleRate) {
    struct Case {
        double rateMHz;
        std::uint8_t firstCode;    // one byte to the rate register
        std::uint16_t secondCode;  // factor word, rate code - 1
    };
    const Case cases[] = {{40, 0xFD, 3}, {20, 0xF9, 7}, {10, 0xF1, 15}, {5, 0xE1, 31}, {2.5, 0xC1, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateMHz);
        Digitizer first(DigitizerModel::First);
        (void)first.Write(0xE, c.firstCode);
        EXPECT_DOUBLE_EQ(first.Info().sampleRateMHz, 80.0) << "without the rate flag";
        (void)first.Write(0xD, 1);
        EXPECT_DOUBLE_EQ(first.Info().sampleRateMHz, c.rateMHz);

        Digitizer second(DigitizerModel::Second);
        (void)second.Write(0xE, static_cast<std::uint8_t>(c.secondCode));
        (void)second.Write(0xF, 0);
        (void)second.Write(0xD, 1);
        EXPECT_DOUBLE_EQ(second.Info().sampleRateMHz, c.rateMHz);
    }
}

TEST(Digitizer, StatusRunsFromArmedThroughAcquiringToDone) {
    Digitizer adc(DigitizerModel::First);
    EXPECT_EQ(adc.Read(kControl), 0xA8);
    ASSERT_TRUE(ArmAndFire(adc, 100));
    EXPECT_EQ(adc.Read(kControl), 0xA8);      // waiting for the trigger
    EXPECT_EQ(adc.Read(kControl), 0xA8 | 3);  // acquiring
    EXPECT_EQ(adc.Read(kControl), 0xA8 | 2);  // done, and stays so
    EXPECT_EQ(adc.Read(kControl), 0xA8 | 2);
    (void)adc.Write(kControl, 6);
    EXPECT_EQ(adc.Read(kControl), 0xA8);  // armed again
}

TEST(Digitizer, NeverCompletingShotStaysInAcquisition) {
    Digitizer adc(DigitizerModel::Second);
    adc.SetShotMode(ShotMode::NeverCompletes);
    EXPECT_FALSE(ArmAndFire(adc, 100)) << "nothing to render";
    for (int i = 0; i < 1000; ++i) ASSERT_NE(adc.Read(kControl) & 3, 2) << "poll " << i;
    EXPECT_EQ(adc.Info().shots, 1u);
}

TEST(Digitizer, AcquiresUpToTheEndOfMemoryAndReadsStepThroughIt) {
    Digitizer adc(DigitizerModel::First);
    const auto plan = ArmAndFire(adc, 1000);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->words, 1000u);
    const auto memory = adc.ShotMemory();
    ASSERT_EQ(memory.size(), 1000u);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint16_t>(i);
    EXPECT_EQ(adc.Info().lastShotWords, 1000u);

    SetAddress(adc, Digitizer::kMemoryWords - 400 + 6);  // the last 400, less six skipped
    EXPECT_EQ(adc.ReadData(), 606);
    EXPECT_EQ(adc.ReadData(), 607);
    EXPECT_EQ(adc.Read(Digitizer::kDataPort), 608 & 0xFF);  // a byte read steps too
    EXPECT_EQ(adc.ReadData(), 609);
}

// Words no shot wrote hold the zero line the memory powered up with, wherever a read
// starts, and a later, longer shot keeps what an earlier one left above it.
TEST(Digitizer, ReadsSeeTheZeroLineWhereNoShotWrote) {
    constexpr std::uint16_t kZero = 511;
    Digitizer adc(DigitizerModel::Second);
    SetAddress(adc, 5);
    EXPECT_EQ(adc.ReadData(), kZero) << "before any shot";

    ASSERT_TRUE(ArmAndFire(adc, 4));
    auto shot = adc.ShotMemory();
    for (std::size_t i = 0; i < shot.size(); ++i) shot[i] = static_cast<std::uint16_t>(100 + i);
    // A run from below the shot, through it and past the memory's end to its start.
    std::vector<std::uint16_t> words(8);
    SetAddress(adc, Digitizer::kMemoryWords - 6);
    adc.ReadData(words);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{kZero, kZero, 100, 101, 102, 103, kZero, kZero}));

    ASSERT_TRUE(ArmAndFire(adc, 10));
    shot = adc.ShotMemory();
    ASSERT_EQ(shot.size(), 10u);
    EXPECT_EQ(shot[5], kZero);
    EXPECT_EQ(shot[6], 100) << "the first shot's words stay";
    shot[0] = 7;
    SetAddress(adc, Digitizer::kMemoryWords - 10);
    EXPECT_EQ(adc.ReadData(), 7);
    EXPECT_EQ(adc.ReadData(), kZero);
}

TEST(Digitizer, DecimatedGroupsCoverTheWindowAfterTheStart) {
    // The multichannel control's window of 4916 samples at 80 MHz read as 400 words.
    SamplingPlan plan{.words = 400, .decimate = true, .start = 40, .factor = 23, .remainder = 116};
    std::uint64_t next = 40;
    for (std::uint32_t word = 0; word < plan.words; ++word) {
        const auto span = plan.WordSpan(word);
        ASSERT_EQ(span.first, next) << "word " << word;
        ASSERT_GE(span.count, 12u);
        ASSERT_LE(span.count, 13u);
        next += span.count;
    }
    EXPECT_EQ(next, 40u + 4916u);
}

TEST(Digitizer, PrfDividerBytesGiveTheRepetitionRate) {
    Digitizer adc(DigitizerModel::First);
    EXPECT_DOUBLE_EQ(adc.Info().prfHz, 0.0);  // a divider of 0 stops the timer
    (void)adc.Write(6, 0x63);
    (void)adc.Write(7, 0xFF);
    EXPECT_NEAR(adc.Info().prfHz, 500.0, 3.0);
}

}  // namespace
}  // namespace platform::board
