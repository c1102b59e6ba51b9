/*
 * Unit tests for the TOFD signal steps, plus segment clipping and label layout. StraightenShift is
 * checked against DirectShift, a plain per-candidate correlation, on traces built from three
 * wavelets, so the sliding sums must match it exactly in shift and to 1e-9 in score. The other
 * tests pin down ShiftColumn's fill, the gain table's limits, the clamping in lateral subtraction,
 * the alignment walk stopping at the end of the A-scan, and exact clipped endpoints and label
 * rectangles.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/tofdpp/engine/SegmentClip.h"
#include "controls/scanimage/tofdpp/engine/TofdLabels.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "controls/scanimage/tofdpp/engine/TofdSignal.h"

namespace controls::scanimage {
namespace {

using testing::Wavelet;

// A non-periodic trace: three wavelets of different sizes.
std::vector<std::uint16_t> Trace(std::size_t n, double at) {
    // Each wavelet buffer is added as its difference from 511, so the pulses at at, at + 23 and at
    // + 51 stack on a single 511 baseline. The differing offsets and amplitudes keep the trace
    // from matching itself at another shift.
    std::vector<std::uint16_t> s(n, 511);
    std::vector<std::uint16_t> w(n);
    const double offsets[] = {0.0, 23.0, 51.0};
    const double amps[] = {300.0, -180.0, 120.0};
    for (int i = 0; i < 3; ++i) {
        Wavelet(w, at + offsets[i], amps[i]);
        for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<std::uint16_t>(s[k] + w[k] - 511);
    }
    return s;
}

// The formula as written: every candidate with its own means and sums.
std::optional<ShiftFound> DirectShift(std::span<const std::uint16_t> x, std::span<const std::uint16_t> y, int start, int end) {
    // This uses the same candidate range, 0.0001 flatness test, strict > and 0.7 threshold as
    // StraightenShift, but recomputes each candidate's mean and sums from scratch.
    const int n = end - start + 1, rp = static_cast<int>(x.size());
    double mx = 0;
    for (int j = 0; j < n; ++j) mx += x[start + j];
    mx /= n;
    double best = -2;
    int at = 0;
    for (int p = std::max(0, start - n / 2); p < std::min(start + n / 2, rp - n); ++p) {
        double my = 0;
        for (int j = 0; j < n; ++j) my += y[p + j];
        my /= n;
        double sxy = 0, sxx = 0, syy = 0;
        for (int j = 0; j < n; ++j) {
            sxy += (x[start + j] - mx) * (y[p + j] - my);
            sxx += (x[start + j] - mx) * (x[start + j] - mx);
            syy += (y[p + j] - my) * (y[p + j] - my);
        }
        const double r = std::sqrt(syy) < 0.0001 || std::sqrt(sxx) < 0.0001 ? -1 : sxy / (std::sqrt(syy) * std::sqrt(sxx));
        if (r > best) best = r, at = p;
    }
    if (best < 0.7) return std::nullopt;
    return ShiftFound{at - start, best};
}

TEST(TofdSignal, StraightenShiftFindsTheSegmentAndRefusesFlatTargets) {
    const auto ref = Trace(512, 200);
    // A trace against itself scores 1 at shift 0; a constant target scores −1 at every candidate
    // and yields nothing.
    const auto same = StraightenShift(ref, ref, 150, 349);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->shift, 0);
    EXPECT_NEAR(same->r, 1.0, 1e-9);
    EXPECT_FALSE(StraightenShift(ref, std::vector<std::uint16_t>(512, 600), 150, 349));

    struct Case { double at; int start, end; };
    // The cases are traces 7 samples later and 12 earlier within 150..349, a 120-sample window,
    // and window 5..24, where n/2 = 10 and the range is clipped at 0. The last is window 10..1009
    // on 1024 samples, where n = 1000 and only p 0..23 fit, since rp − n = 24.
    for (const Case c : {Case{207, 150, 349}, Case{188, 150, 349}, Case{230, 170, 289}, Case{60, 5, 24}, Case{205, 10, 1009}}) {
        SCOPED_TRACE(c.at);
        // Windows that end past sample 511 need the longer 1024-sample traces.
        const auto target = Trace(c.end < 512 ? 512 : 1024, c.at);
        const auto reference = Trace(target.size(), 200);
        const auto fast = StraightenShift(reference, target, c.start, c.end);
        const auto direct = DirectShift(reference, target, c.start, c.end);
        ASSERT_EQ(fast.has_value(), direct.has_value());
        if (fast) {
            EXPECT_EQ(fast->shift, direct->shift);
            EXPECT_NEAR(fast->r, direct->r, 1e-9);
        }
    }
}

TEST(TofdSignal, ShiftColumnFillsVacatedSamplesAndWholeColumnsBeyondTheLength) {
    struct Case { int s; std::vector<std::uint16_t> out; };
    const std::vector<std::uint16_t> in = {1, 2, 3, 4};
    // Shift 4 equals the length and −9 exceeds it, so both fill all four samples with 511.
    for (const Case& c : {Case{0, {1, 2, 3, 4}}, Case{1, {2, 3, 4, 511}}, Case{-2, {511, 511, 1, 2}},
                          Case{4, {511, 511, 511, 511}}, Case{-9, {511, 511, 511, 511}}}) {
        SCOPED_TRACE(c.s);
        auto s = in;
        ShiftColumn(s, c.s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(TofdSignal, GainScalesAboutTheZeroLineWithinLimits) {
    struct Case { double db; std::uint16_t in, out; };
    // +6 dB takes 1000 to 1486.7, clamped to 1022; 1023 is above the table and stays. 511 is the
    // centre and does not move. −6 dB takes 1 to 255.4, which rounds to 255, and +3 dB takes 600
    // to 511 + 89 × 1.413 = 636.7, which rounds to 637.
    for (const Case c : {Case{6, 1000, 1022}, Case{6, 1023, 1023}, Case{6, 0, 0}, Case{6, 511, 511}, Case{-6, 1, 255},
                         Case{3, 600, 637}}) {
        SCOPED_TRACE(c.in);
        std::vector<std::uint16_t> s = {c.in};
        ApplyGain(s, c.db);
        EXPECT_EQ(s[0], c.out);
    }
}

TEST(TofdSignal, LateralSubtractionKeepsResultsAboveTheScaleAndStopsAtZero) {
    std::vector<AScanSlot> slots(2, AScanSlot(SlotMode::Replace, 4));
    (void)slots[0].Store(std::vector<std::uint16_t>{511, 0, 1000, 700});
    (void)slots[1].Store(std::vector<std::uint16_t>{511, 1000, 0, 700});
    // The reference is column 0 and the window is samples 1..2, so column 0 reads 511 there and
    // keeps samples 0 and 3. Column 1 is subtracted from the saved reference, not from the already
    // flattened column 0, giving 1000 + 511 − 0 = 1511 and 0 + 511 − 1000 clamped to 0.
    LateralSubtract(slots, 0, 1, 0, {1, 2});
    EXPECT_EQ(std::vector<std::uint16_t>(slots[0].Samples().begin(), slots[0].Samples().end()),
              (std::vector<std::uint16_t>{511, 511, 511, 700}));
    // 0 + 511 − 1000 would wrap as a 16-bit word.
    EXPECT_EQ(std::vector<std::uint16_t>(slots[1].Samples().begin(), slots[1].Samples().end()),
              (std::vector<std::uint16_t>{511, 1511, 0, 700}));
}

TEST(TofdSignal, AlignmentStopsWhereTheSegmentWouldLeaveTheAScan) {
    // Each column's trace sits 8 samples later than its left neighbour's: walking right
    // the segment soon reaches the end of the A-scan.
    std::vector<AScanSlot> slots(10, AScanSlot(SlotMode::Replace, 128));
    for (int c = 0; c < 10; ++c) {
        auto t = Trace(128, 10 + 8 * c);
        (void)slots[static_cast<std::size_t>(c)].Store(t);
    }
    TofdWindow w{0, 0, 9, 0};
    std::vector<std::int16_t> shifts;
    // The segment is samples 4..73 of reference column 0. Column 0 has no left neighbour, so left
    // becomes 1. Walking right, each column is found 8 samples later than its neighbour, so column
    // c's shift is 8c.
    ASSERT_TRUE(AlignColumns(slots, w, 0, {4, 70}, shifts));
    EXPECT_EQ(w.left, 1);  // the left walk aligned nothing
    EXPECT_LT(w.right, 9);
    for (int c = 1; c <= w.right; ++c) EXPECT_EQ(shifts[static_cast<std::size_t>(c)], 8 * c) << c;
    const int last = w.right;
    // The last aligned column's segment, moved by its shift, must still end within sample 127.
    EXPECT_LE(4 + shifts[static_cast<std::size_t>(last)] + 70 - 1, 127);
}

TEST(TofdSignal, ClipSegmentToRect) {
    // Rect 0,0,400,400 clips endpoints to 0..399. The segment (100,100)–(150,450) meets y = 399 at
    // x = 100 + 50 × 299/350 ≈ 142.7, so 143. The segment (−10,380)–(30,420) has slope 1, enters
    // at (0,390) and leaves at (9,399).
    const platform::gfx::Rect r{0, 0, 400, 400};
    struct Case {
        const char* name;
        SegmentPoint a, b;
        bool visible;
        SegmentPoint ca, cb;
    };
    const Case cases[] = {
        {"inside", {10, 10}, {20, 30}, true, {10, 10}, {20, 30}},
        {"same side", {-5, 10}, {-1, 300}, false, {}, {}},
        {"vertical through", {50, -20}, {50, 500}, true, {50, 0}, {50, 399}},
        {"horizontal through", {-10, 100}, {410, 100}, true, {0, 100}, {399, 100}},
        {"diagonal through both corners", {-10, -10}, {500, 500}, true, {0, 0}, {399, 399}},
        {"both outside missing", {-10, 395}, {10, 415}, false, {}, {}},
        {"both outside cutting a corner", {-10, 380}, {30, 420}, true, {0, 390}, {9, 399}},
        {"one end left", {-100, 100}, {100, 100}, true, {0, 100}, {100, 100}},
        {"one end below", {100, 100}, {100 + 50, 450}, true, {100, 100}, {143, 399}},
        {"corner end, left edge taken", {-10, -5}, {90, 45}, true, {0, 0}, {90, 45}},
        {"corner end, top edge taken", {-5, -20}, {45, 80}, true, {5, 0}, {45, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentPoint a = c.a, b = c.b;
        ASSERT_EQ(ClipSegmentToRect(a, b, r), c.visible);
        if (!c.visible) continue;
        EXPECT_EQ(a, c.ca);
        EXPECT_EQ(b, c.cb);
    }
}

TEST(TofdSignal, LabelsAvoidEachOtherWhereAPlaceIsFree) {
    const std::vector<LabelSize> sizes(3, {10, 12});
    // Two heights in one column: the second takes another corner than the first.
    std::vector<LabelPoint> m = {{{100, 50}, {100, 90}, true}, {{100, 50}, {100, 90}, true}};
    // Labels are 10 × 12 and both measurements are heights at column 100 from row 50, so the first
    // label sits against the top end and the second takes the other side.
    auto rects = LayoutLabels(m, sizes);
    EXPECT_EQ(rects[0], (platform::gfx::Rect{90, 38, 100, 50}));   // above-left
    EXPECT_EQ(rects[1], (platform::gfx::Rect{100, 38, 110, 50}));  // above-right
    EXPECT_TRUE(rects[0].Intersect(rects[1]).IsEmpty());
    // A length at the top-left corner: nothing fits above or left, below-right does.
    m = {{{0, 0}, {50, 0}, false}};
    EXPECT_EQ(LayoutLabels(m, sizes)[0], (platform::gfx::Rect{0, 0, 10, 12}));
    // A height out of view has no label.
    m = {{{420, 10}, {420, 50}, true}};
    EXPECT_TRUE(LayoutLabels(m, sizes)[0].IsEmpty());
}

}  // namespace
}  // namespace controls::scanimage
