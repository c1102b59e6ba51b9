/*
 * Checks Timebase's arithmetic against hand-worked numbers: which sample rate a window gets and
 * the N, E and FFT limit that follow, which geometries are refused, how samples split into display
 * bins, and the PRF divider. Each test calls the static functions directly, with no board or bus
 * involved.
 */
#include "controls/ascan/engine/Timebase.h"

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

namespace controls::ascan {
namespace {

// Each case is traced by name. The rate steps down as the window grows, and the boundary is
// inclusive: exactly 15 µs still samples at 80 MHz while 15.0001 µs already drops to 40 MHz.
TEST(Timebase, PicksTheRateByTheWindow) {
    struct Case {
        const char* name;
        TimebaseGeometry g;
        SampleRate rate;
        std::uint32_t n;
        std::int32_t e;
        // The expected highest FFT frequency is a quarter of the rate, written as 1.2 and 0.6 MHz
        // for the 5 and 2.5 MHz rates.
        float highest;
    };
    // A velocity of 2000 m/s makes the path 1 mm per µs, so the range is the window in µs.
    const Case cases[] = {
        {"default 100 mm steel-ish", {3255.0f, 100.0f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz40, 2457, 2457, 10.0f},
        {"exactly 15 us", {2000.0f, 15.0f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz80, 1200, 1200, 20.0f},
        {"just over 15 us", {2000.0f, 15.0001f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz40, 600, 600, 10.0f},
        {"300 us", {2000.0f, 300.0f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz20, 6000, 6000, 5.0f},
        {"600 us", {2000.0f, 600.0f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz10, 6000, 6000, 2.5f},
        {"700 us", {2000.0f, 700.0f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz5, 3500, 3500, 1.2f},
        {"1500 us", {2000.0f, 1500.0f, 0.0f, Transmission::PulseEcho}, SampleRate::Mhz2_5, 3750, 3750, 0.6f},
        {"delay moves the end", {2000.0f, 20.0f, 1.0f, Transmission::PulseEcho}, SampleRate::Mhz40, 800, 840, 10.0f},
        {"through-transmission halves the window", {2000.0f, 20.0f, 0.0f, Transmission::Through}, SampleRate::Mhz80, 800, 800, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked: 100 mm there and back at 3255 m/s takes about 61.44 µs, 2457.6 samples at 40
        // MHz, kept as 2457. A 1 µs delay adds 40 samples at 40 MHz to E only (800 and 840).
        // Through-transmission takes the path once, so 20 mm is 10 µs, or 800 samples at 80 MHz.
        const auto tb = Timebase::Select(c.g);
        ASSERT_TRUE(tb.has_value());
        EXPECT_EQ(tb->rate, c.rate);
        EXPECT_EQ(tb->samples, c.n);
        EXPECT_EQ(tb->endIndex, c.e);
        EXPECT_FLOAT_EQ(tb->highestFFTFreq, c.highest);
    }
}

// The cases cover a zero or negative velocity or range, a NaN velocity or delay, an infinite
// range, and a range or delay so large that the window would need more samples than kBoardMemory
// (0x80000).
TEST(Timebase, RefusesGeometryWithoutASampleableWindow) {
    const float nan = std::nanf("");
    const TimebaseGeometry bad[] = {
        {0.0f, 100.0f, 0.0f, Transmission::PulseEcho},     {-3255.0f, 100.0f, 0.0f, Transmission::PulseEcho},
        {3255.0f, 0.0f, 0.0f, Transmission::PulseEcho},    {3255.0f, -5.0f, 0.0f, Transmission::PulseEcho},
        {nan, 100.0f, 0.0f, Transmission::PulseEcho},      {3255.0f, INFINITY, 0.0f, Transmission::PulseEcho},
        {3255.0f, 100.0f, nan, Transmission::PulseEcho},   {3255.0f, 1e9f, 0.0f, Transmission::PulseEcho},
        {3255.0f, 100.0f, 1e9f, Transmission::PulseEcho},
    };
    for (const auto& g : bad) {
        SCOPED_TRACE(testing::Message() << g.usVelocity << " m/s " << g.range << " mm " << g.displayDelay << " us");
        EXPECT_FALSE(Timebase::Select(g).has_value());
    }
}

TEST(Timebase, PartitionsSamplesIntoEvenBins) {
    // 1000 samples over 400 bins average 2.5, so the bins alternate 2 and 3, starting with 2, and
    // all 1000 samples are placed.
    const auto bins = Timebase::PartitionBins(1000, 400);
    ASSERT_EQ(bins.size(), 400u);
    EXPECT_EQ((std::vector<std::uint32_t>(bins.begin(), bins.begin() + 6)), (std::vector<std::uint32_t>{2, 3, 2, 3, 2, 3}));
    EXPECT_EQ(std::accumulate(bins.begin(), bins.end(), 0u), 1000u);

    // For every pair with N at least k, the total may fall one short, and each bin holds N/k or
    // one more; pairs with N below k are left out.
    for (std::uint32_t n : {400u, 401u, 2457u, 6000u, 3751u}) {
        for (std::uint32_t k : {150u, 200u, 400u, 800u, 1600u}) {
            if (n < k) continue;
            SCOPED_TRACE(testing::Message() << "N " << n << " k " << k);
            const auto b = Timebase::PartitionBins(n, k);
            const std::uint32_t total = std::accumulate(b.begin(), b.end(), 0u);
            EXPECT_TRUE(total == n || total == n - 1) << total;
            for (std::uint32_t size : b) EXPECT_TRUE(size == n / k || size == n / k + 1) << size;
        }
    }
}

TEST(Timebase, PrfDividerCountsTheTimerUpToOverflow) {
    // 500 Hz leaves 156 counts below 0xFFFF and 1000 Hz leaves 78 (0xFFB1), so doubling the PRF
    // halves the count.
    EXPECT_EQ(Timebase::PrfDivider(500), 0xFFFF - 156);
    EXPECT_EQ(Timebase::PrfDivider(1000), 0xFFB1);
}

}  // namespace
}  // namespace controls::ascan
