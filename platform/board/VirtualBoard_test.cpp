/*
 * Drives VirtualBoard through its ports the way the host controls do, either directly or through
 * the global bus that ScopedPortBus installs. WriteAddress loads the 24-bit address counter over
 * three byte ports. Shoot arms the digitizer, sets the counter, fires, polls the status with
 * WaitForDone and reads back the last samples from the data port. Samples stay within 0..1023
 * around a zero line at 511, which PeakIndex and Height measure from. The cases cover probe
 * signatures, empty-bus reads, stored registers, echo timing, gain, saturation, decimation, TOFD
 * waves, noise seeding, scene checks and concurrent shots.
 */
#include "platform/board/VirtualBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/portio/PortIO.h"
#include "platform/portio/ScopedPortBus.h"

namespace platform::board {
namespace {

using platform::portio::Inport;
using platform::portio::Outp;
using platform::portio::ScopedPortBus;

// These match the BoardConfig defaults for channel 0.
constexpr std::uint16_t kPulser = 800;
constexpr std::uint16_t kAdc = 0x240;
// Shoot sets the counter to this minus a sample count, e.g. 0x80000 - 2457 for a 2457-sample shot.
constexpr std::uint32_t kEndOfMemory = 0x80000;
// Matches the 5920 m/s velocity of the SteelBlock scene.
constexpr double kSteelMmPerUs = 5.92;

void WriteAddress(VirtualBoard& board, std::uint16_t adc, std::uint32_t address) {
    // Address bytes go low, middle, high to adc+0, adc+1 and adc+2.
    board.WriteByte(adc + 0, static_cast<std::uint8_t>(address));
    board.WriteByte(adc + 1, static_cast<std::uint8_t>(address >> 8));
    board.WriteByte(adc + 2, static_cast<std::uint8_t>(address >> 16));
}

// Waits as the acquisition worker does, but gives up after `polls` reads.
bool WaitForDone(VirtualBoard& board, std::uint16_t adc, int polls = 100) {
    // Only the low two status bits count.
    auto status = [&] { return board.ReadByte(adc + 3) & 3; };
    int s = status();
    // Each pass acts on the last status read. From 0 it reads again, and if bit 1 appears it polls
    // until bit 0 drops. From 3 it needs the next read to be exactly 2. A status of 1 or 2 counts
    // as done at once.
    for (int i = 0; i < polls; ++i) {
        if (s == 0) {
            s = status();
            if (s & 2) {
                while (s & 1 && ++i < polls) s = status();
                return (s & 1) == 0;
            }
        } else if (s == 3) {
            s = status();
            if (s == 2) return true;
        } else {
            return true;
        }
    }
    // Running out of polls counts as failure; the never-completing test relies on this.
    return false;
}

// One shot as the single-channel control makes it: arm, counter start 0x80000 - end,
// rate flag, fire, poll, then the last `count` samples from the read address.
std::optional<std::vector<std::uint16_t>> Shoot(VirtualBoard& board, std::uint32_t end, std::uint32_t count,
                                                 std::uint8_t rateCode = 0, std::uint16_t adc = kAdc) {
    // A rate code is written only when nonzero, so code 0 leaves the default 80 MHz.
    if (rateCode != 0) board.WriteByte(adc + 0xE, rateCode);
    board.WriteByte(adc + 3, 6);
    board.WriteByte(adc + 3, 4);
    WriteAddress(board, adc, kEndOfMemory - end);
    // The rate flag is raised only for the shot and cleared after the wait, and the sample-rate
    // check relies on that.
    if (rateCode != 0) board.WriteByte(adc + 0xD, 1);
    board.WriteByte(adc + 3, 5);
    board.WriteByte(adc + 3, 4);
    if (!WaitForDone(board, adc)) return std::nullopt;
    if (rateCode != 0) board.WriteByte(adc + 0xD, 0);
    // Moving the read pointer to count words before the end of memory reads the last count
    // samples, e.g. 2451 of 2457 skips the first six.
    WriteAddress(board, adc, kEndOfMemory - count);
    std::vector<std::uint16_t> words(count);
    // Every data-port word read advances the read pointer by one.
    for (auto& word : words) word = board.ReadWord(adc + 4);
    return words;
}

// The range byte goes to P+7, where 8 selects the high range. Writing only that byte also leaves
// the mode strobe bits at zero.
void SetGain(VirtualBoard& board, std::uint8_t reg1, std::uint8_t reg2, std::uint8_t range, int channel = 0) {
    const std::uint16_t p = board.PulserBase(channel);
    board.WriteByte(p + 12, reg1);
    board.WriteByte(p + 13, reg2);
    board.WriteByte(p + 7, range);
}

// Index of the word farthest from the zero line in [from, to).
std::size_t PeakIndex(const std::vector<std::uint16_t>& words, std::size_t from, std::size_t to) {
    std::size_t best = from;
    for (std::size_t i = from; i < std::min(to, words.size()); ++i) {
        // Words are promoted to int, so the distance from 511 is signed before abs.
        if (std::abs(words[i] - 511) > std::abs(words[best] - 511)) best = i;
    }
    return best;
}

int Height(const std::vector<std::uint16_t>& words, std::size_t from, std::size_t to) {
    return std::abs(words[PeakIndex(words, from, to)] - 511);
}

Scene SteelBlock(double noise = 1.0) {
    Scene scene;
    // A 25 mm block at 5920 m/s, so the back wall returns after 2 * 25 / 5.92 = 8.45 us.
    scene.block = {25.0, 5920.0, 0.0, {}};
    scene.probe = {5.0, 0.0};
    scene.noiseCounts = noise;
    return scene;
}

TEST(VirtualBoard, AnswersTheProbesOfEachBuild) {
    struct Case {
        const char* name;
        BoardConfig config;
        std::uint8_t signature;    // port 0x243 with the status masked off
        std::uint16_t offset2;     // the second channel's offset port 0x343 selects
    };
    // With the status bits masked, the first build signs 0xA8 and the second 0xB8. The
    // second-channel offset follows what port 0x343 reads.
    const Case cases[] = {
        {"first build", {.model = DigitizerModel::First, .channelOffset = 32}, 0xA8, 32},
        {"second build", {.model = DigitizerModel::Second, .channelOffset = 256}, 0xB8, 256},
        {"second build, near", {.model = DigitizerModel::Second, .channelOffset = 32}, 0xB8, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = std::make_shared<VirtualBoard>(c.config);
        ScopedPortBus scope(board);
        EXPECT_EQ(Inport(0x243) & 0xFC, c.signature);
        // Only a second build at offset 256 decodes 0x343 and answers 0xB8 there. Otherwise 0x343
        // reads 0xFF, 0xFF & 0xF8 = 0xF8 fails the compare, and the offset falls back to 32.
        const std::uint16_t offset2 = (Inport(0x343) & 0xF8) == 0xB8 ? 256 : 32;
        EXPECT_EQ(offset2, c.offset2);
        for (int channel = 0; channel < 2; ++channel) {
            SCOPED_TRACE(channel);
            const std::uint16_t p = kPulser + channel * offset2;
            const std::uint16_t a = kAdc + channel * offset2;
            EXPECT_EQ(Inport(p + 11), 0xAF);
            EXPECT_EQ(Inport(p + 15) & 0x80, 0);
            // The instrument library finds the first build; the controls mask 0xFC.
            EXPECT_EQ((Inport(a + 3) & 0xF8) == 0xA8, c.config.model == DigitizerModel::First);
            EXPECT_EQ(Inport(a + 3) & 0xFC, c.signature);
        }
    }
}

TEST(VirtualBoard, PortsWithoutABoardReadLikeAnEmptyBus) {
    VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
    // With one channel, 0x343 falls outside every window, as do the ports chosen around the two
    // blocks.
    for (const std::uint16_t port : {0x200, 0x23F, 0x250, 0x260, 0x2F0, 0x31F, 0x333, 0x343, 0x3FF}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(board.ReadByte(port), 0xFF);
        // An unmapped word read is two 0xFF byte reads.
        EXPECT_EQ(board.ReadWord(port), 0xFFFF);
        board.WriteByte(port, 0x55);  // vanishes
    }
    // Even inside a decoded window, a latch that cannot be read answers 0xFF.
    EXPECT_EQ(board.ReadByte(kPulser + 12), 0xFF);  // write-only latch
}

TEST(VirtualBoard, KeepsWhatTheSystemWrites) {
    auto board = std::make_shared<VirtualBoard>();
    ScopedPortBus scope(board);
    const std::uint16_t p2 = kPulser + 256;
    Outp(p2 + 6, 107);                 // 65 ns square pulse on channel 2
    Outp(p2 + 4, 135);                 // firing level 18
    // The word splits into 0x64 in register 6 and 0xFF in register 7, as the two assertions below
    // check.
    platform::portio::OutpWord(0x246 + 256, 0xFF64);  // PRF 500 as the multichannel control writes it
    EXPECT_EQ(board->PulserRegister(1, 6), 107);
    EXPECT_EQ(board->FrontEndSettings(1).pulse, PulseShape::Square);
    EXPECT_DOUBLE_EQ(board->FrontEndSettings(1).pulseWidthNs, 65.0);
    EXPECT_EQ(board->FrontEndSettings(1).firingLevelCode, 135);
    EXPECT_EQ(board->DigitizerRegister(1, 6), 0x64);
    EXPECT_EQ(board->DigitizerRegister(1, 7), 0xFF);
    EXPECT_NEAR(board->Acquisition(1).prfHz, 500.0, 1.0);
    // The first channel keeps its start-up firing level of 115.
    EXPECT_EQ(board->FrontEndSettings(0).firingLevelCode, 115) << "channel 1 untouched";
}

TEST(VirtualBoard, ShotSequenceEndsDoneWithTheWindowsSamples) {
    VirtualBoard board({.model = DigitizerModel::First});
    // Range 100 mm at 3255 m/s: 61.44 us at 40 MHz, N = E = 2457; six samples skipped.
    const auto words = Shoot(board, 2457, 2457 - 6, 0xFD);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->size(), 2451u);
    const AcquisitionInfo info = board.Acquisition(0);
    EXPECT_EQ(info.shots, 1u);
    // This counts the whole shot, not only the words read back.
    EXPECT_EQ(info.lastShotWords, 2457u);
    EXPECT_DOUBLE_EQ(info.sampleRateMHz, 80.0) << "rate flag cleared after the shot";
    EXPECT_TRUE(std::all_of(words->begin(), words->end(), [](std::uint16_t w) { return w <= 1023; }));
    EXPECT_EQ(board.Acquisition(1).shots, 0u) << "the other channel did not fire";
}

// A run of data-register reads steps like single reads, also where the read pointer
// wraps at the end of memory and at the top of the 24-bit counter; a port without a
// board answers a run as it answers single reads.
TEST(VirtualBoard, BlockReadsOfTheDataRegisterStepLikeSingleReads) {
    VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
    ASSERT_TRUE(Shoot(board, 2000, 10));
    // Three start addresses: the start of the shot window, 300 words before 0x80000, and 100 words
    // below the counter's 24-bit top. A 700-word run from either of the last two crosses its wrap.
    for (const std::uint32_t start : {kEndOfMemory - 2000, kEndOfMemory - 300, 0xFFFFFFu - 100}) {
        SCOPED_TRACE(start);
        WriteAddress(board, kAdc, start);
        std::vector<std::uint16_t> single(700);
        for (auto& word : single) word = board.ReadWord(kAdc + 4);
        // The word after the run shows where the pointer stopped.
        const std::uint16_t next = board.ReadWord(kAdc + 4);

        WriteAddress(board, kAdc, start);
        std::vector<std::uint16_t> block(700);
        board.ReadWords(kAdc + 4, block);
        EXPECT_EQ(block, single);
        EXPECT_EQ(board.ReadWord(kAdc + 4), next) << "the pointer stepped as far";
    }
    std::vector<std::uint16_t> words(3);
    // 0x343 is unmapped on a one-channel board, so the run reads as the empty bus.
    board.ReadWords(0x343, words);
    EXPECT_EQ(words, (std::vector<std::uint16_t>(3, 0xFFFF)));
}

TEST(VirtualBoard, BackWallEchoLandsWhereTimeOfFlightPutsIt) {
    struct Case {
        double rateMHz;
        std::uint8_t code;
        double delayUs;
    };
    // 80 MHz rows use code 0, so Shoot writes no rate registers for them.
    const Case cases[] = {{80, 0, 0.0},   {40, 0xFD, 0.0}, {20, 0xF9, 0.0},  {10, 0xF1, 0.0},
                          {5, 0xE1, 0.0}, {2.5, 0xC1, 0.0}, {80, 0, 1.5}, {10, 0xF1, 3.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rateMHz << " MHz, delay " << c.delayUs << " us");
        VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
        Scene scene = SteelBlock();
        scene.probe.delayUs = c.delayUs;
        ASSERT_TRUE(board.SetScene(0, scene));
        // A 20 us window: 1600 samples at 80 MHz, 50 at 2.5 MHz.
        const auto end = static_cast<std::uint32_t>(20.0 * c.rateMHz);
        const auto words = Shoot(board, end, end, c.code);
        ASSERT_TRUE(words);
        const double flight = c.delayUs + 2.0 * 25.0 / kSteelMmPerUs;  // 8.45 us + delay
        // The search runs from 4 us to 3 us past the expected echo. At 80 MHz with no delay that
        // is samples 320 to 916, around an expected 675.7.
        const auto peak = PeakIndex(*words, static_cast<std::size_t>(4.0 * c.rateMHz),
                                    static_cast<std::size_t>((flight + 3.0) * c.rateMHz));
        EXPECT_NEAR(static_cast<double>(peak), flight * c.rateMHz, 1.0);
    }
}

TEST(VirtualBoard, SixDecibelsMoreGainDoublesTheEcho) {
    VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
    ASSERT_TRUE(board.SetScene(0, SteelBlock(0.0)));
    // 4 to 12 us at 80 MHz, around the 8.45 us echo at sample 676.
    const std::size_t from = 4 * 80, to = 12 * 80;
    SetGain(board, 86, 133, 0);  // 30 dB as the library writes it
    const auto at30 = Shoot(board, 1600, 1600);
    SetGain(board, 92, 150, 0);  // 36 dB
    const auto at36 = Shoot(board, 1600, 1600);
    ASSERT_TRUE(at30 && at36);
    const int low = Height(*at30, from, to);
    const int high = Height(*at36, from, to);
    EXPECT_GT(low, 100);
    EXPECT_LT(high, 511) << "still below saturation";
    // 10^(6/20) = 1.995, so a 6 dB step should double the echo height.
    EXPECT_NEAR(static_cast<double>(high) / low, std::pow(10.0, 6.0 / 20.0), 0.02);
}

TEST(VirtualBoard, SaturationClampsAtTheEndsOfTheRange) {
    VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
    ASSERT_TRUE(board.SetScene(0, SteelBlock()));
    // 80 dB in the high range drives the echo past both ends of the sample range.
    SetGain(board, 105, 145, 8);  // 80 dB
    const auto words = Shoot(board, 1600, 1600);
    ASSERT_TRUE(words);
    const auto echo = std::vector<std::uint16_t>(words->begin() + 4 * 80, words->begin() + 12 * 80);
    EXPECT_EQ(*std::max_element(echo.begin(), echo.end()), 1023);
    EXPECT_EQ(*std::min_element(echo.begin(), echo.end()), 0);
    EXPECT_TRUE(std::all_of(words->begin(), words->end(), [](std::uint16_t w) { return w <= 1023; }));
}

TEST(VirtualBoard, WithoutFiringOnlyTheOffsetZeroLineRemains) {
    VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
    Scene scene = SteelBlock(0.0);
    // The zero line moves from 511 to 515.
    scene.baselineOffset = 4.0;  // what the zero calibration takes out
    ASSERT_TRUE(board.SetScene(0, scene));
    // With no firing and noise 0, every sample sits exactly on the shifted line.
    board.WriteByte(kPulser + 4, 0);  // firing level 0, as the library leaves a closed channel
    const auto words = Shoot(board, 1600, 1600);
    ASSERT_TRUE(words);
    EXPECT_TRUE(std::all_of(words->begin(), words->end(), [](std::uint16_t w) { return w == 515; }));
}

TEST(VirtualBoard, NeverCompletingShotsNeverReportDone) {
    VirtualBoard board({.model = DigitizerModel::Second});
    board.SetShotMode(ShotMode::NeverCompletes);
    EXPECT_FALSE(Shoot(board, 400, 400));
    // The status never reads exactly 2, the value WaitForDone treats as done.
    for (int i = 0; i < 10000; ++i) ASSERT_NE(board.ReadByte(kAdc + 3) & 3, 2);
    // The second channel, at 0x240 + 256, never completes either.
    EXPECT_FALSE(Shoot(board, 400, 400, 0, kAdc + 256));

    board.SetShotMode(ShotMode::Completes);
    EXPECT_TRUE(Shoot(board, 400, 400));
}

TEST(VirtualBoard, DecimatedReadOfTheMultichannelControlSpansItsWindow) {
    VirtualBoard board({.model = DigitizerModel::Second});
    ASSERT_TRUE(board.SetScene(0, SteelBlock()));
    // Range 100 mm at 3255 m/s: N = 4916 at 80 MHz, factor 23, remainder 116, start 0.
    board.WriteWord(kAdc + 0xE, 23);
    board.WriteByte(kAdc + 0xC, 116);
    board.WriteWord(kAdc + 0xA, 0);
    board.WriteByte(kAdc + 0xD, 1);
    const auto words = Shoot(board, 400, 400);
    ASSERT_TRUE(words);
    const double flight = 2.0 * 25.0 / kSteelMmPerUs;
    const auto peak = PeakIndex(*words, 20, 100);
    // 8.45 us * 80 MHz = 675.7 samples at full rate. Spread over 400 words for 4916 samples, that
    // is 675.7 * 400 / 4916, about 55.
    EXPECT_NEAR(static_cast<double>(peak), flight * 80.0 * 400.0 / 4916.0, 1.0);
}

TEST(VirtualBoard, TofdSceneShowsLateralWaveTipAndBackWallInPhase) {
    VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
    Scene scene = SteelBlock(0.0);
    scene.probe.kind = ProbeKind::Tofd;
    scene.probe.separationMm = 60.0;
    scene.block.reflectors = {{18.0, -0.2}};
    ASSERT_TRUE(board.SetScene(0, scene));
    // A strobe then release latches dual mode, which the TOFD scene needs for separate transmitter
    // and receiver.
    board.WriteByte(kPulser + 7, 2);  // dual: separate transmitter and receiver
    board.WriteByte(kPulser + 7, 0);
    const auto words = Shoot(board, 1600, 1600);
    ASSERT_TRUE(words);

    struct Wave {
        const char* name;
        double pathMm;
        int sign;
    };
    // Expected path lengths: the lateral wave crosses the 60 mm separation, about 810.8 samples at
    // 80 MHz. The tip travels 2 * hypot(30, 18), about 69.97 mm, and the back wall 2 * hypot(30,
    // 25), about 78.10 mm.
    const Wave waves[] = {{"lateral wave", 60.0, +1},
                          {"tip", 2.0 * std::hypot(30.0, 18.0), -1},
                          {"back wall", 2.0 * std::hypot(30.0, 25.0), -1}};
    for (const Wave& wave : waves) {
        SCOPED_TRACE(wave.name);
        const double at = wave.pathMm / kSteelMmPerUs * 80.0;
        const auto peak = PeakIndex(*words, static_cast<std::size_t>(at - 30), static_cast<std::size_t>(at + 30));
        EXPECT_NEAR(static_cast<double>(peak), at, 1.0);
        // The peak's side of 511 gives its sign: positive for the lateral wave, negative for the
        // tip and back wall.
        EXPECT_EQ((*words)[peak] > 511 ? 1 : -1, wave.sign);
    }
}

TEST(VirtualBoard, NoiseRepeatsForTheSameSeed) {
    // Each call builds a fresh board, so the same seed must reproduce both shots exactly.
    auto shots = [](std::uint32_t seed) {
        VirtualBoard board({.model = DigitizerModel::First, .channels = 1});
        Scene scene = SteelBlock(2.0);
        scene.seed = seed;
        EXPECT_TRUE(board.SetScene(0, scene));
        auto first = Shoot(board, 800, 800);
        auto second = Shoot(board, 800, 800);
        return std::make_pair(*first, *second);
    };
    const auto a = shots(7);
    EXPECT_EQ(a, shots(7));
    EXPECT_NE(a.first, a.second) << "each shot draws new noise";
    EXPECT_NE(a.first, shots(8).first);
}

TEST(VirtualBoard, RefusesScenesAndChannelsItCannotSimulate) {
    VirtualBoard board;
    // The default board has two channels, so index 2 does not exist.
    EXPECT_FALSE(board.SetScene(2, Scene{}));
    EXPECT_FALSE(board.SetScene(-1, Scene{}));
    Scene scene;
    scene.block.velocityMps = 0.0;
    EXPECT_FALSE(board.SetScene(0, scene));
    scene = Scene{};
    scene.probe.frequencyMHz = -5.0;
    EXPECT_FALSE(board.SetScene(0, scene));
    scene = Scene{};
    // Only thickness changes from the default scene, and it is accepted on the second channel.
    scene.block.thicknessMm = 40.0;
    EXPECT_TRUE(board.SetScene(1, scene));
    EXPECT_DOUBLE_EQ(board.CurrentScene(1).block.thicknessMm, 40.0);
}

TEST(VirtualBoard, ChannelsShootFromTheirOwnWorkersWhileSettingsChange) {
    auto board = std::make_shared<VirtualBoard>();
    std::vector<std::thread> workers;
    for (int channel = 0; channel < 2; ++channel) {
        // Each thread fires its own channel through that channel's ADC base, reading 594 of 600
        // samples per shot.
        workers.emplace_back([&board, channel] {
            for (int shot = 0; shot < 50; ++shot) {
                const auto words = Shoot(*board, 600, 594, 0, board->AdcBase(channel));
                ASSERT_TRUE(words);
                ASSERT_EQ(words->size(), 594u);
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // Meanwhile the main thread alternates channels, changing gain and scene; the SetScene
        // result is ignored.
        SetGain(*board, static_cast<std::uint8_t>(55 + i % 60), 133, 0, i % 2);
        (void)board->SetScene(i % 2, SteelBlock());
    }
    for (auto& worker : workers) worker.join();
    // All 50 shots on each channel completed and were counted.
    EXPECT_EQ(board->Acquisition(0).shots, 50u);
    EXPECT_EQ(board->Acquisition(1).shots, 50u);
}

}  // namespace
}  // namespace platform::board
