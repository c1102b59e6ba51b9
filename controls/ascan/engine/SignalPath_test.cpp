/*
 * Drives SignalPath only through its public calls. Shoot stands in for a reader: it fills the
 * buffer with one value and runs FinishShot. Averaged reads CopyAveraged into a 1600-slot vector
 * and trims it to the returned count. Mode 0 is a rectified display, 3 is RF and 4 the spectrum
 * display. Most tests loop over case tables, and SCOPED_TRACE names the failing case.
 */
#include "controls/ascan/engine/SignalPath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace controls::ascan {
namespace {

// A shot as a reader would leave it: `points` copies of `value`.
void Shoot(SignalPath& path, int mode, std::uint32_t points, std::uint16_t value,
           const std::array<float, 400>* tcg = nullptr) {
    // Only the first `points` entries are overwritten; the rest keep earlier shots.
    std::fill_n(path.TraceBuffer().begin(), points, value);
    path.FinishShot(mode, points, tcg);
}

std::vector<std::int16_t> Averaged(const SignalPath& path, int mode, std::uint32_t samples) {
    // The -1 prefill and the resize to the returned count let tests check how many points were
    // read.
    std::vector<std::int16_t> out(1600, -1);
    out.resize(path.CopyAveraged(mode, samples, TraceSize::Normal, out));
    return out;
}

TEST(SignalPath, AveragingSettlesOverTheSlotsAfterAReset) {
    SignalPath path;
    ASSERT_TRUE(path.SetAveraging(4, 0, 400, TraceSize::Normal));
    std::vector<std::int16_t> first;
    // With four blank slots and shots of 100, the sums are 100, 200, 300 and 400 over 4. The fifth
    // shot wraps onto the first slot and stays at 100.
    for (std::int16_t expected : {25, 50, 75, 100, 100}) {
        Shoot(path, 0, 400, 100);
        const auto avg = Averaged(path, 0, 400);
        ASSERT_EQ(avg.size(), 400u);
        EXPECT_EQ(avg[0], expected);
        EXPECT_EQ(avg[399], expected);
        EXPECT_EQ(path.Trace()[0], 100) << "the trace itself is never averaged";
    }
    // 3 is not an accepted count, and 4 is the current one, so neither resets; the average is
    // still 100 afterwards.
    EXPECT_FALSE(path.SetAveraging(3, 0, 400, TraceSize::Normal));
    EXPECT_FALSE(path.SetAveraging(4, 0, 400, TraceSize::Normal)) << "the current value does not reset";
    EXPECT_EQ(Averaged(path, 0, 400)[0], 100);
    // Switching to 2 in RF blanks the slots and the average to 511, which shows before any shot.
    EXPECT_TRUE(path.SetAveraging(2, 3, 400, TraceSize::Normal));
    EXPECT_EQ(Averaged(path, 3, 400)[0], 511) << "RF resets to the zero line";
}

TEST(SignalPath, AveragesRoundHalvesAwayFromZero) {
    struct Case {
        std::int32_t count;
        std::vector<std::uint16_t> shots;
        std::int16_t expected;
    };
    // Each value is (2 sum + count) / (2 count) over the blank-filled ring. For example, count 2
    // with one shot of 3 gives 8 / 4 = 2. 1022 + 1023 gives 4092 / 4 = 1023.
    const Case cases[] = {
        {2, {3}, 2},          // 1.5
        {2, {3, 4}, 4},       // 3.5
        {2, {1022, 1023}, 1023},
        {4, {3}, 1},          // 0.75
        {4, {2}, 1},          // 0.5
        {4, {1}, 0},          // 0.25
        {8, {5}, 1},          // 0.625
        {8, {4}, 1},          // 0.5
        {8, {3}, 0},          // 0.375
        {8, {1023, 1023, 1023, 1023, 1023, 1023, 1023, 1020}, 1023},  // 1022.625
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "averaging " << c.count << ", " << c.shots.size() << " shots");
        SignalPath path;
        ASSERT_TRUE(path.SetAveraging(c.count, 0, 400, TraceSize::Normal));
        for (std::uint16_t v : c.shots) Shoot(path, 0, 400, v);
        // Point 7 is an interior point; every point holds the same value.
        EXPECT_EQ(Averaged(path, 0, 400)[7], c.expected);
    }
}

TEST(SignalPath, AveragedReadOutFollowsTheSampleCount) {
    SignalPath path;
    ASSERT_TRUE(path.SetAveraging(2, 0, 2457, TraceSize::Normal));
    Shoot(path, 0, 400, 80);
    // 2457 samples exceed the 400-point limit, so 400 are read. 300 are read as they are. RF at
    // 300 passes its 200 limit, so 400 are read. Mode 4 reads none.
    EXPECT_EQ(Averaged(path, 0, 2457).size(), 400u);
    EXPECT_EQ(Averaged(path, 0, 300).size(), 300u);
    EXPECT_EQ(Averaged(path, 3, 300).size(), 400u) << "RF above 200 samples reads 400 points";
    EXPECT_EQ(Averaged(path, 4, 300).size(), 0u);

    std::vector<std::int16_t> out(1600);
    // In TOFD, 2457 samples exceed 1600, so the full 1600 points are read.
    EXPECT_EQ(path.CopyAveraged(0, 2457, TraceSize::Tofd, out), 1600u);

    // Count 1 sends the read-out to CopyTrace, so the raw 80 comes back for the 400 window points.
    ASSERT_TRUE(path.SetAveraging(1, 0, 2457, TraceSize::Normal));
    EXPECT_EQ(Averaged(path, 0, 2457).size(), 400u);
    EXPECT_EQ(Averaged(path, 0, 2457)[0], 80) << "without averaging it answers with the trace";
}

TEST(SignalPath, CopiesNeverPassTheCallersCapacity) {
    SignalPath path;
    ASSERT_TRUE(path.SetAveraging(2, 0, 2457, TraceSize::Normal));
    Shoot(path, 0, 400, 80);
    // A 10-slot span caps both copies at 10, and an empty span takes none.
    std::vector<std::int16_t> small(10, -1);
    EXPECT_EQ(path.CopyTrace(0, 400, TraceSize::Normal, small), 10u);
    EXPECT_EQ(path.CopyAveraged(0, 2457, TraceSize::Normal, small), 10u);
    EXPECT_EQ(path.CopyTrace(0, 400, TraceSize::Normal, {}), 0u);
}

TEST(SignalPath, HostReadsTheWindowsPointsEvenBeforeAShot) {
    struct Case {
        int mode;
        std::uint32_t samples;
        TraceSize size;
        std::uint32_t read;
    };
    // With no shot, pointCount_ is 0, so every answer comes from WindowPoints. For example, RF
    // TOFD with 700 samples is within 800 and reads 700; with 1000 samples it reads 1600. Modes 4
    // and -1 read 0.
    const Case cases[] = {
        {0, 2457, TraceSize::Normal, 400}, {2, 98, TraceSize::Normal, 98},  {3, 200, TraceSize::Normal, 200},
        {3, 300, TraceSize::Normal, 400},  {0, 2457, TraceSize::Tofd, 1600}, {3, 700, TraceSize::Tofd, 700},
        {3, 1000, TraceSize::Tofd, 1600},  {4, 400, TraceSize::Normal, 0},   {-1, 400, TraceSize::Normal, 0},
    };
    SignalPath path;  // no shot yet
    std::vector<std::int16_t> out(1600);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.samples << " samples");
        EXPECT_EQ(path.CopyTrace(c.mode, SignalPath::WindowPoints(c.mode, c.samples, c.size), c.size, out), c.read);
    }
    // While the host's points are shown, they are what a host reads back.
    path.SetHostPoints(std::vector<std::int16_t>(20, 300), 0);
    EXPECT_EQ(path.CopyTrace(0, 400, TraceSize::Normal, out), 20u);
    EXPECT_EQ(out[19], 300);
}

TEST(SignalPath, PeakHoldKeepsTheRunningMaximum) {
    SignalPath path;
    ASSERT_TRUE(path.SetFreezePeak(true, 0));
    // A shot of 80 keeps the held 100, and 120 raises it.
    for (auto [shot, shown] : {std::pair<std::uint16_t, std::uint16_t>{100, 100}, {80, 100}, {120, 120}}) {
        Shoot(path, 0, 400, shot);
        EXPECT_EQ(path.Trace()[7], shown);
    }
    // Peak hold is refused in RF and spectrum display. Re-enabling it in mode 0 zeroes the peak
    // buffer, so 90 is shown.
    EXPECT_FALSE(path.SetFreezePeak(true, 3));
    EXPECT_FALSE(path.SetFreezePeak(true, 4));
    ASSERT_TRUE(path.SetFreezePeak(true, 0));
    Shoot(path, 0, 400, 90);
    EXPECT_EQ(path.Trace()[7], 90) << "switching peak hold on starts a new maximum";
}

TEST(SignalPath, UnfreezeEndsPeakHoldAndDropsHostData) {
    SignalPath path;
    Shoot(path, 0, 400, 100);
    ASSERT_TRUE(path.Freeze());
    // A second Freeze is refused. Unfreezing without host points keeps the live trace of 100.
    EXPECT_FALSE(path.Freeze());
    ASSERT_TRUE(path.SetFreezePeak(true, 0));
    EXPECT_EQ(path.Unfreeze(), UnfreezeResult::Unfrozen);
    EXPECT_FALSE(path.FreezePeak());
    EXPECT_EQ(path.Unfreeze(), UnfreezeResult::NotFrozen);
    EXPECT_EQ(path.Trace()[0], 100);

    const std::vector<std::int16_t> host(50, 321);
    // Host points, frozen then unfrozen, are dropped, and the whole trace is zeroed.
    path.SetHostPoints(host, 0);
    ASSERT_TRUE(path.Freeze());
    EXPECT_EQ(path.Unfreeze(), UnfreezeResult::HostDataCleared);
    EXPECT_FALSE(path.HasHostData());
    EXPECT_EQ(path.FullTrace()[0], 0);
}

TEST(SignalPath, GainChangeScalesTheFrozenTraceWithoutAccumulating) {
    struct Case {
        int mode;
        std::uint16_t frozen;
        float db;
        std::uint16_t shown;
    };
    // Each case applies 3 dB first and then its own dB. The shown point depends only on the frozen
    // value and the last dB. 300 at -6 dB gives 0.501 * 300, shown as 150. RF 0 is left alone, and
    // RF 100 goes below zero, giving 0.
    const Case cases[] = {
        {0, 300, 6.0f, 599}, {0, 600, 6.0f, 1023}, {0, 1023, 6.0f, 1023}, {0, 300, -6.0f, 150},
        {0, 300, 0.0f, 300}, {3, 711, 6.0f, 910},  {3, 311, 6.0f, 112},   {3, 0, 6.0f, 0},
        {3, 100, 6.0f, 0},   {4, 711, 6.0f, 910},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " point " << c.frozen << " at " << c.db << " dB");
        SignalPath path;
        // The spectrum case (mode 4) is filled as an RF shot. Its gain is applied in display mode
        // 4, which scales about 511 like RF: 711 gives 910.
        Shoot(path, c.mode == 4 ? 3 : c.mode, 400, c.frozen);
        ASSERT_TRUE(path.Freeze());
        ASSERT_TRUE(path.SetGainChange(3.0f, c.mode, OfficeMode::Off, ScreenSize::Large));
        ASSERT_TRUE(path.SetGainChange(c.db, c.mode, OfficeMode::Off, ScreenSize::Large));
        EXPECT_EQ(path.Trace()[5], c.shown);
        EXPECT_FLOAT_EQ(path.GainChange(), c.db);
    }
}

TEST(SignalPath, GainChangeNeedsAFrozenOrOfficeTraceOnTheLargeScreen) {
    SignalPath path;
    Shoot(path, 0, 400, 300);
    // A live trace outside office mode is refused, and the trace stays 300.
    EXPECT_FALSE(path.SetGainChange(6.0f, 0, OfficeMode::Off, ScreenSize::Large)) << "live";
    EXPECT_EQ(path.Trace()[0], 300);
    ASSERT_TRUE(path.Freeze());
    EXPECT_FALSE(path.SetGainChange(6.0f, 0, OfficeMode::Off, ScreenSize::Small));
    EXPECT_FALSE(path.SetGainChange(6.5f, 0, OfficeMode::Off, ScreenSize::Large));
    // NaN fails the range check like 6.5. None of the refused calls changes the gain or the trace.
    EXPECT_FALSE(path.SetGainChange(std::nanf(""), 0, OfficeMode::Off, ScreenSize::Large));
    EXPECT_FLOAT_EQ(path.GainChange(), 0.0f);
    EXPECT_EQ(path.Trace()[0], 300);

    // Not frozen but in office mode: SetHostPoints filled frozenBuf_, so 300 at 6 dB gives 599.
    SignalPath office;  // the host's points, not frozen
    office.SetHostPoints(std::vector<std::int16_t>(10, 300), 0);
    EXPECT_TRUE(office.SetGainChange(6.0f, 0, OfficeMode::On, ScreenSize::Large));
    EXPECT_EQ(office.Trace()[9], 599);
}

TEST(SignalPath, TcgMultipliesByTheColumnsFactor) {
    std::array<float, 400> tcg;
    // The factors rise from 1 to 2 across the columns; column 0 is then set to 1.5.
    for (std::size_t i = 0; i < tcg.size(); ++i) tcg[i] = 1.0f + static_cast<float>(i) / 399.0f;  // 1 .. 2
    tcg[0] = 1.5f;

    SignalPath path;
    Shoot(path, 0, 400, 100, &tcg);
    // Point 0 uses column 0 (1.5 gives 150), and point 399 uses factor 2 (200). A point of 40 is
    // not above 40, so it is left alone.
    EXPECT_EQ(path.Trace()[0], 150);
    EXPECT_EQ(path.Trace()[399], 200);
    Shoot(path, 0, 400, 40, &tcg);
    EXPECT_EQ(path.Trace()[399], 40) << "small rectified points are left alone";

    // 1600 binned TOFD points take four per table entry.
    Shoot(path, 0, 1600, 100, &tcg);
    EXPECT_EQ(path.Trace()[3], 150);
    EXPECT_EQ(path.Trace()[4], 100);
    EXPECT_EQ(path.Trace()[1596], 200);
    EXPECT_EQ(path.Trace()[1599], 200);

    // Other counts spread over the columns; a single point takes the first.
    Shoot(path, 0, 100, 100, &tcg);
    EXPECT_EQ(path.Trace()[99], 200);
    Shoot(path, 0, 1, 100, &tcg);
    EXPECT_EQ(path.Trace()[0], 150);

    // RF scales the distance from the zero line and leaves the band 491..531.
    struct { std::uint16_t in, out; } rf[] = {{711, 811}, {311, 211}, {531, 531}, {491, 491}, {100, 0}};
    for (auto c : rf) {
        SCOPED_TRACE(c.in);
        Shoot(path, 3, 400, c.in, &tcg);
        EXPECT_EQ(path.Trace()[0], c.out);
    }
}

TEST(SignalPath, RejectLevelFollowsThePercentage) {
    SignalPath path;
    // 10 % of 511 is 51.1, so 51. Repeating 10, or giving -1 or 101, is refused. 100 gives 511.
    EXPECT_TRUE(path.SetReject(10));
    EXPECT_EQ(path.RejectLevel(), 51);
    EXPECT_FALSE(path.SetReject(10));
    EXPECT_FALSE(path.SetReject(-1));
    EXPECT_FALSE(path.SetReject(101));
    EXPECT_TRUE(path.SetReject(100));
    EXPECT_EQ(path.RejectLevel(), 511);
}

// A stored count loads as it is. It averages over as many slots, at most the eight
// there are; a count below 2 averages nothing.
TEST(SignalPath, StoredAveragingLoadsAsStoredAndStaysInsideTheSlots) {
    struct Case {
        std::int16_t stored;
        std::vector<std::int16_t> averages;  // after each shot of 100
    };
    // Stored 3 uses three blank slots: (200 + 3) / 6 = 33, then 67, then 100. Stored 16 uses
    // eight: 12.5 rounds to 13, then 25, 37.5 rounds to 38, and so on up to 100. Stored 0 and -2
    // average nothing, so the read-out falls back to the trace.
    const Case cases[] = {
        {3, {33, 67, 100, 100}},
        {16, {13, 25, 38, 50, 63, 75, 88, 100, 100}},  // the last eight shots
        {0, {100}},
        {-2, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SignalPath path;
        path.LoadAveraging(c.stored);
        EXPECT_EQ(path.Averaging(), c.stored);
        // This blanks the slots for counts above 1 and does nothing for 0 and -2.
        path.ResetAveraging(0, 400, TraceSize::Normal);
        for (std::int16_t expected : c.averages) {
            Shoot(path, 0, 400, 100);
            EXPECT_EQ(Averaged(path, 0, 400)[399], expected);
        }
    }
}

}  // namespace
}  // namespace controls::ascan
