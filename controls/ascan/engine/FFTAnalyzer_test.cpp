#include "controls/ascan/engine/FFTAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace controls::ascan {
namespace {

// The magnitudes of the 4096-point DFT, summed directly in double precision.
std::vector<float> DirectMagnitudes(std::span<const float> x) {
    std::vector<float> m(FFTAnalyzer::kBins);
    for (int k = 0; k < FFTAnalyzer::kBins; ++k) {
        double re = 0, im = 0;
        for (int n = 0; n < FFTAnalyzer::kInputs; ++n) {
            if (x[n] == 0.0f) continue;
            const double a = -2 * std::numbers::pi * k * n / FFTAnalyzer::kInputs;
            re += x[n] * std::cos(a);
            im += x[n] * std::sin(a);
        }
        m[k] = static_cast<float>(k == 0 || k == FFTAnalyzer::kBins - 1 ? re : std::hypot(re, im));
    }
    return m;
}

TEST(FFTAnalyzer, ASinePeaksAtItsBinAndMatchesTheDirectTransform) {
    // 960 samples of a 40 MHz window (highest 10 MHz); bins 10 / 1024 MHz apart.
    struct Case {
        double mhz;
        int bin;
    };
    for (const Case c : {Case{2.5, 256}, Case{5.0, 512}, Case{1.25, 128}}) {
        SCOPED_TRACE(c.mhz);
        FFTAnalyzer fft;
        auto in = fft.Input();
        std::fill(in.begin(), in.end(), 0.0f);
        for (int n = 0; n < 960; ++n) in[n] = static_cast<float>(std::round(300 * std::sin(2 * std::numbers::pi * c.mhz * n / 40.0)));
        const std::vector<float> input(in.begin(), in.end());
        fft.Transform();
        const auto s = fft.Values();
        EXPECT_EQ(std::max_element(s.begin(), s.begin() + 1024) - s.begin(), c.bin);
        EXPECT_EQ(s[c.bin], 190);
        EXPECT_FLOAT_EQ(fft.FindMax(0.0f, 10.0f, 10.0f), static_cast<float>(c.mhz));
        EXPECT_EQ(fft.PeakIndex(), c.bin);

        // The same scaling of the direct transform: the values differ only where
        // single-precision rounding moves a value across a whole pixel.
        FFTAnalyzer direct;
        direct.ComputeSpectrum(DirectMagnitudes(input));
        EXPECT_NEAR(fft.MaxMagnitude(), direct.MaxMagnitude(), direct.MaxMagnitude() * 1e-5);
        EXPECT_NEAR(fft.Floor(), direct.Floor(), direct.MaxMagnitude() * 1e-5);
        for (int k = 0; k < FFTAnalyzer::kBins; ++k) ASSERT_NEAR(s[k], direct.Values()[k], 1) << "bin " << k;
    }
}

TEST(FFTAnalyzer, AFlatSpectrumHasNoPeak) {
    struct Case {
        const char* what;
        float first;
    };
    for (const Case c : {Case{"an impulse: every magnitude alike", 100.0f}, Case{"silence", 0.0f}}) {
        SCOPED_TRACE(c.what);
        FFTAnalyzer fft;
        std::fill(fft.Input().begin(), fft.Input().end(), 0.0f);
        fft.Input()[0] = c.first;
        fft.Transform();
        for (std::int16_t v : fft.Values()) ASSERT_EQ(v, 0);
        EXPECT_EQ(fft.FindMax(0.0f, 10.0f, 10.0f), -1.0f);
        EXPECT_EQ(fft.PeakIndex(), -1);
        float lower = 5, upper = 5;
        EXPECT_FALSE(fft.FindPoints(0, 10.0f, lower, upper));
    }
}

// The largest magnitude is the top of the picture, whatever the magnitude; a
// magnitude halfway between the floor and the maximum is half of it.
TEST(FFTAnalyzer, TheLargestMagnitudeScalesToTheFullHeight) {
    for (float max : {109.0f, 189.0f, 203.0f, 211.0f, 218.0f, 379.0f, 1234.5f}) {
        SCOPED_TRACE(max);
        // M_0 below 10 counts as 0, so the minimum is 0 and the floor 0.2 × max.
        std::vector<float> m(FFTAnalyzer::kBins, 0.0f);
        m[300] = max;
        m[301] = 0.6f * max;
        FFTAnalyzer fft;
        fft.ComputeSpectrum(m);
        EXPECT_EQ(fft.Values()[300], 190);
        EXPECT_EQ(fft.Values()[301], 95);
        EXPECT_EQ(fft.Values()[302], 0);
        EXPECT_FLOAT_EQ(fft.FindMax(0.0f, 10.0f, 10.0f), 300 / 1024.0f * 10);
    }
}

// A triangle around bin 100: 190 at the top, 10 less per bin.
std::vector<std::int16_t> Triangle() {
    std::vector<std::int16_t> bins(1024, 0);
    for (int d = 0; d < 19; ++d) bins[100 - d] = bins[100 + d] = static_cast<std::int16_t>(190 - 10 * d);
    return bins;
}

TEST(FFTAnalyzer, PeakAndBandEdges) {
    FFTAnalyzer fft;
    fft.SetValues(Triangle());
    struct Case {
        const char* what;
        float f1, f2, result;
    };
    const Case cases[] = {
        {"either order", 1.5f, 0.5f, 100 / 1024.0f * 10},
        {"a frequency above the highest", 0.5f, 10.5f, -1.0f},
        {"a negative frequency", -0.1f, 2.0f, -1.0f},
        {"only the foot of the triangle: 18 or less", 0.0f, 0.8f, -1.0f},
        {"a NaN first", std::nanf(""), 2.0f, -1.0f},
        {"a NaN second", 0.5f, std::nanf(""), -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(fft.FindMax(c.f1, c.f2, 10.0f), c.result);
    }
    ASSERT_GT(fft.FindMax(0.0f, 10.0f, 10.0f), 0.0f);
    float lower = 0, upper = 0;
    ASSERT_TRUE(fft.FindPoints(0, 10.0f, lower, upper));
    // 0.7 × 190 = 133 lies between bins 94 (130) and 95 (140): 94.3.
    EXPECT_FLOAT_EQ(lower, static_cast<float>(std::floor(94.3 / 1024 * 10 * 1000) / 1000));
    EXPECT_FLOAT_EQ(upper, static_cast<float>(std::floor(105.7 / 1024 * 10 * 1000) / 1000));
    EXPECT_FALSE(fft.FindPoints(2, 10.0f, lower, upper));
}

// A peak found before is kept over a new spectrum; where the level's bin and its
// neighbour towards the peak are alike, the edge is that bin, not a division by zero.
TEST(FFTAnalyzer, AKeptPeakOverAFlatSpectrumGivesTheBinsBesideIt) {
    FFTAnalyzer fft;
    fft.SetValues(Triangle());
    ASSERT_GT(fft.FindMax(0.0f, 10.0f, 10.0f), 0.0f);
    fft.SetValues(std::vector<std::int16_t>(1024, 0));
    float lower = 0, upper = 0;
    ASSERT_TRUE(fft.FindPoints(1, 10.0f, lower, upper));
    EXPECT_FLOAT_EQ(lower, static_cast<float>(std::floor(99 / 1024.0 * 10 * 1000) / 1000));
    EXPECT_FLOAT_EQ(upper, static_cast<float>(std::floor(101 / 1024.0 * 10 * 1000) / 1000));
}

TEST(SpectrumBand, AnEmptyBandHasNoColumns) {
    EXPECT_FALSE(SpectrumBand({5.0f, 5.0f, 10.0f}).TruncatedColumn(5.0));
    EXPECT_FALSE(SpectrumBand({6.0f, 5.0f, 10.0f}).RoundedColumn(5.5));
    EXPECT_EQ(SpectrumBand({2.0f, 6.0f, 10.0f}).TruncatedColumn(4.0), 199);
    EXPECT_EQ(SpectrumBand({2.0f, 6.0f, 10.0f}).RoundedColumn(4.0), 200);
}

}  // namespace
}  // namespace controls::ascan
