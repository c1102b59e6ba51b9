/*
 * Traces chosen ranges through ChannelTimebase::Select and checks the read mode, sample and point
 * counts, the default window's decimation registers, the binned partition, the TOFD rates and the
 * PRF divider.
 */
#include "controls/multiascan/ChannelTimebase.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace controls::multiascan {
namespace {

TEST(ChannelTimebaseTest, WindowLengthChoosesTheReadMode) {
    struct Case {
        const char* name;
        float range;
        int displayMode;
        ReadMode mode;
        std::int32_t samples, endIndex;
        std::uint32_t points;
    };
    // A range of k / 80 × 1.6275 mm makes t = k / 80 µs, i.e. exactly k samples at 80 MHz. So 500
    // falls between 400 and 600 and is binned. A 2 mm range gives 1.229 µs × 80 ≈ 98.3, which
    // rounds to 98 and is read directly.
    const Case cases[] = {
        {"short window: direct", 2.0f, 0, ReadMode::Direct, 98, 98, 98},
        {"500 samples: binned", 500.0f / 80.0f * 1.6275f, 0, ReadMode::Binned, 500, 500, 400},
        {"long window: decimated to 400", 100.0f, 0, ReadMode::Decimated, 400, 400, 400},
        {"spectrum at 40 MHz", 100.0f, 4, ReadMode::Spectrum, 2457, 2457, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tb = ChannelTimebase::Select({3255.0f, c.range, 0.0f, 0.0f}, c.displayMode, TofdMode::Off);
        EXPECT_EQ(tb.readMode, c.mode);
        EXPECT_EQ(tb.samples, c.samples);
        EXPECT_EQ(tb.endIndex, c.endIndex);
        EXPECT_EQ(tb.displayPoints, c.points);
    }
}

TEST(ChannelTimebaseTest, DefaultWindowIsDecimatedByTheBoard) {
    const auto tb = ChannelTimebase::Select({}, 0, TofdMode::Off);
    // 100 mm is read at 80 MHz as 4916 samples: 4916/200 − 1 = 23 and 4916 % 200 = 116. The 61 µs
    // window also selects the 40 MHz spectrum row, code 4, with a highest frequency of 10 MHz.
    EXPECT_EQ(tb.decimation.factor, 23);
    EXPECT_EQ(tb.decimation.remainder, 116);
    EXPECT_EQ(tb.decimation.start, 0);
    EXPECT_EQ(tb.rateCode, 4);
    EXPECT_FLOAT_EQ(tb.highestFFTFreq, 10.0f);
}

TEST(ChannelTimebaseTest, FiveHundredSamplesBinInPairsEveryFourthBin) {
    const auto tb = ChannelTimebase::Select({3255.0f, 500.0f / 80.0f * 1.6275f, 0.0f, 0.0f}, 0, TofdMode::Off);
    ASSERT_EQ(tb.bins.size(), 400u);
    // 500 samples spread over 400 bins leave 100 bins holding two samples.
    EXPECT_EQ(std::count(tb.bins.begin(), tb.bins.end(), 2u), 100);
}

TEST(ChannelTimebaseTest, TofdReadsAtTheSpectrumRate) {
    struct Case {
        const char* name;
        float range;
        int displayMode;
        std::int32_t samples;
        std::uint32_t points, bins;
        std::uint16_t rateCode;
    };
    // A 10 mm range is 6.14 µs, at most 15 µs, so it reads at 80 MHz with TOFD code 0; 491.5
    // truncates to 491. The 25 µs RF window reads 1000 samples at 40 MHz, which is above 800 and
    // so draws 1600 points.
    const Case cases[] = {
        {"full wave, 40 MHz, 1600 bins", 100.0f, 0, 2457, 1600, 1600, 4},
        {"RF above 800 samples: 1600 points", 1000.0f / 40.0f * 1.6275f, 3, 1000, 1600, 800, 4},
        {"RF of 700 samples: direct", 700.0f / 40.0f * 1.6275f, 3, 700, 700, 800, 4},
        {"short window at 80 MHz", 10.0f, 0, 491, 491, 1600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tb = ChannelTimebase::Select({3255.0f, c.range, 0.0f, 0.0f}, c.displayMode, TofdMode::On);
        EXPECT_EQ(tb.readMode, ReadMode::Tofd);
        EXPECT_EQ(tb.samples, c.samples);
        EXPECT_EQ(tb.displayPoints, c.points);
        EXPECT_EQ(tb.bins.size(), c.bins);
        EXPECT_EQ(tb.tofdRateCode, c.rateCode);
    }
}

TEST(ChannelTimebaseTest, PrfDividerCountsFromTheTop) {
    // 78125 / 1000 truncates to 78, and 78125 / 100 to 781.
    EXPECT_EQ(ChannelPrfDivider(1000), 0x10000 - 78);
    EXPECT_EQ(ChannelPrfDivider(100), 0x10000 - 781);
}

}  // namespace
}  // namespace controls::multiascan
