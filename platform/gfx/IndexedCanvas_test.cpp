/*
 * Tests of IndexedCanvas that check creation and its header bytes, clipped drawing, both
 * line-clipping rules against worked pixels and a float reference, copying, buffer exchange and
 * draw planning. Most checks read pixels back through PixelAt or compare whole Bits() spans
 * against expected bytes built independently. The TraceArea fixture gives each test a fresh 400 ×
 * 210 canvas whose clip leaves the bottom ten rows outside, so tests never share state.
 */
#include "platform/gfx/IndexedCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Rounding.h"

namespace platform::gfx {
namespace {

// Entry i gets red, green and blue all equal to i, so a header check can read an index back from
// any colour byte of its entry.
Palette GreyRamp() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = RgbEntry(i, i, i);
    return p;
}

// A 400 × 210 canvas clipped to the trace area, as the controls use it.
class TraceArea : public ::testing::Test {
protected:
    // ASSERT_TRUE inside SetUp ends the test before its body if Create fails; the clip then
    // excludes rows 200..209.
    void SetUp() override {
        ASSERT_TRUE(canvas.Create(400, 210, &palette));
        canvas.SetClipRect(0, 0, 400, 200);
    }
    // Scans rows top to bottom, each left to right, so the result is ordered by y and then by x;
    // expected pixel lists are sorted the same way before comparing.
    std::vector<std::pair<int, int>> PixelsOf(int index) const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (canvas.PixelAt(x, y) == index) out.emplace_back(x, y);
        return out;
    }
    Palette palette = GreyRamp();
    IndexedCanvas canvas;
};

// Each expected stride is the width rounded up to a multiple of 4: 150 gives 152, 1 gives 4, and
// 400 stays 400, so 150 × 99 gives ImageSize 152 × 99 = 15048.
TEST(IndexedCanvas, CreateRoundsTheStrideAndFillsTheHeader) {
    const Palette palette = GreyRamp();
    struct Case {
        int width, height, stride;
    };
    for (const Case c : {Case{150, 99, 152}, Case{400, 210, 400}, Case{1, 1, 4}}) {
        SCOPED_TRACE(c.width);
        IndexedCanvas canvas;
        ASSERT_TRUE(canvas.Create(c.width, c.height, &palette));
        EXPECT_EQ(canvas.Stride(), c.stride);
        EXPECT_EQ(canvas.ImageSize(), static_cast<std::uint32_t>(c.stride * c.height));
        const auto h = canvas.Header();
        // 1064 is kHeaderSize, 40 + 256 × 4.
        ASSERT_EQ(h.size(), 1064u);
        EXPECT_EQ(h[0], 40);
        // The width is read little-endian from bytes 4 and 5 only, which covers every width used
        // here.
        EXPECT_EQ(h[4] | h[5] << 8, c.width);
        // Bytes 8..11 are assembled little-endian into a signed 32-bit value, so a negative height
        // reads back correctly.
        const std::int32_t height = h[8] | h[9] << 8 | h[10] << 16 | h[11] << 24;
        EXPECT_EQ(height, -c.height) << "top-down rows";
        // Byte 14 holds the bit count, 8 per pixel.
        EXPECT_EQ(h[14], 8);
        // Entries are stored blue, green, red, reserved, so 40 + 4 × 7 + 2 is entry 7's red byte,
        // which GreyRamp sets to 7.
        EXPECT_EQ(h[40 + 4 * 7 + 2], 7) << "palette copied";
        EXPECT_EQ(canvas.ClipRect(), (Rect{0, 0, c.width, c.height}));
        EXPECT_EQ(canvas.PixelAt(c.width - 1, c.height - 1), 0);
    }
}

TEST(IndexedCanvas, CreateRefusesBadArgumentsAndASecondCall) {
    const Palette palette = GreyRamp();
    IndexedCanvas canvas;
    EXPECT_FALSE(canvas.Create(0, 10, &palette));
    EXPECT_FALSE(canvas.Create(10, -1, &palette));
    EXPECT_FALSE(canvas.Create(10, 10, nullptr));
    EXPECT_FALSE(canvas.IsCreated());
    canvas.FillRect({0, 0, 10, 10}, 3);  // harmless before Create
    // PixelAt gives -1 before Create, so this also shows the canvas still has no image.
    EXPECT_EQ(canvas.PixelAt(0, 0), -1);

    ASSERT_TRUE(canvas.Create(10, 10, &palette));
    canvas.SetPixel(1, 1, 9);
    // A second Create must fail and leave the first image, its width and its pixel untouched.
    EXPECT_FALSE(canvas.Create(20, 20, &palette));
    EXPECT_EQ(canvas.Width(), 10);
    EXPECT_EQ(canvas.PixelAt(1, 1), 9) << "the first image is kept";
    // Destroy reports whether there was a canvas: true the first time, false once it is gone.
    EXPECT_TRUE(canvas.Destroy());
    EXPECT_FALSE(canvas.Destroy());
}

TEST(IndexedCanvas, AColumnSetsWhatSetPixelWouldSetOneByOne) {
    const Palette palette = GreyRamp();
    const std::vector<std::uint8_t> values{1, 2, 3, 4, 5, 6};
    struct Case {
        int x, top;
        Rect clip;
    } cases[] = {
        {3, 2, {0, 0, 8, 10}},     // inside
        {3, -2, {0, 0, 8, 10}},    // above the picture
        {3, 7, {0, 0, 8, 10}},     // past its foot
        {3, 1, {0, 3, 8, 5}},      // cut by the clip at both ends
        {3, 1, {4, 0, 8, 10}},     // left of the clip
        {-1, 1, {-5, 0, 8, 10}},   // left of the picture
        {8, 1, {0, 0, 20, 10}},    // right of it
        {3, 1, {0, 6, 8, 2}},      // an empty clip
    };
    // Each case draws onto two twin canvases with the same clip, one by SetColumn and one by six
    // SetPixel calls; comparing the whole Bits() spans also catches a write anywhere outside the
    // clip. The last clip has bottom above top, so nothing may be written.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " top " << c.top);
        IndexedCanvas column, pixels;
        ASSERT_TRUE(column.Create(8, 10, &palette));
        ASSERT_TRUE(pixels.Create(8, 10, &palette));
        column.SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        pixels.SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        column.SetColumn(c.x, c.top, values);
        for (std::size_t i = 0; i < values.size(); ++i) pixels.SetPixel(c.x, c.top + static_cast<int>(i), values[i]);
        EXPECT_TRUE(std::ranges::equal(column.Bits(), pixels.Bits()));
    }
    IndexedCanvas none;
    none.SetColumn(0, 0, values);  // harmless before Create
    EXPECT_EQ(none.PixelAt(0, 0), -1);
}

TEST_F(TraceArea, ClippedLines) {
    // Row 50 from x -10 to 50 is clipped at x 0; both ends count, so columns 0..50 give 51 pixels.
    canvas.DrawLine(-10, 50, 50, 50, 1);
    EXPECT_EQ(canvas.PixelAt(0, 50), 1);
    EXPECT_EQ(canvas.PixelAt(50, 50), 1);
    EXPECT_EQ(canvas.PixelAt(51, 50), 0);
    EXPECT_EQ(PixelsOf(1).size(), 51u);

    // The line spans rows -20..100; the 101 rows from 0 to 100 lie inside and each gets exactly
    // one pixel.
    canvas.DrawLine(10, -20, 12, 100, 2);
    const auto steep = PixelsOf(2);
    ASSERT_FALSE(steep.empty());
    int top = 1000, bottom = -1;
    for (auto [x, y] : steep) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 100);
    EXPECT_EQ(steep.size(), 101u) << "one pixel per row";
    EXPECT_EQ(canvas.PixelAt(12, 100), 2);

    // The clip's bottom is 200, so the vertical line stops at row 199.
    canvas.DrawLine(300, 150, 300, 260, 3);  // vertical into the scale strip
    EXPECT_EQ(canvas.PixelAt(300, 199), 3);
    EXPECT_EQ(canvas.PixelAt(300, 200), 0);

    // An index of 300 is outside 0..255, so even this one-point line writes nothing.
    canvas.DrawLine(5, 5, 5, 5, 300);  // bad index
    EXPECT_EQ(canvas.PixelAt(5, 5), 0);
}

TEST_F(TraceArea, ALineThatLeavesTheClipEndsThere) {
    // Enters at the left edge, leaves through the top: nothing is written after.
    canvas.DrawLine(-50, 60, 350, -140, 4);
    for (auto [x, y] : PixelsOf(4)) EXPECT_LE(x, 120);
    EXPECT_EQ(canvas.PixelAt(0, 35), 4);
    EXPECT_EQ(canvas.PixelAt(70, 0), 4);
}

// Lines with both ends outside the trace area, under each clipping rule: the pixels
// written, from the end that comes first along the line to the other.
TEST_F(TraceArea, BothEndsOutsideUnderEachRule) {
    using P = std::pair<int, int>;
    // first and last are the pixels at the two ends after sorting by x; both stay empty when count
    // is 0.
    struct Case {
        const char* what;
        LineClip rule;
        int x1, y1, x2, y2;
        std::size_t count;  // 0: nothing drawn
        P first, last;
    };
    // The two rules differ at an exit: crossing the bottom, the crossings rule ends at (196, 199)
    // and the other at (197, 199). A line touching only the corner (0, 0) is drawn only by the
    // every-pixel rule, and the diagonal step next to the corner writes nothing under either rule.
    const Case cases[] = {
        {"left to right", LineClip::BetweenCrossings, -50, 100, 450, 150, 400, {0, 105}, {399, 145}},
        {"top to bottom", LineClip::BetweenCrossings, 100, -20, 300, 250, 200, {115, 0}, {262, 199}},
        {"out through the bottom", LineClip::BetweenCrossings, -10, 150, 410, 250, 197, {0, 152}, {196, 199}},
        {"out through the bottom", LineClip::EveryPixelInside, -10, 150, 410, 250, 198, {0, 152}, {197, 199}},
        {"backwards, out through the top", LineClip::BetweenCrossings, 410, 50, -10, -50, 200, {200, 0}, {399, 47}},
        {"through a corner only", LineClip::BetweenCrossings, -1, 1, 1, -1, 0, {}, {}},
        {"through a corner only", LineClip::EveryPixelInside, -1, 1, 1, -1, 1, {0, 0}, {0, 0}},
        {"a diagonal step past the corner", LineClip::BetweenCrossings, -1, 0, 0, -1, 0, {}, {}},
        {"a diagonal step past the corner", LineClip::EveryPixelInside, -1, 0, 0, -1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (c.rule == LineClip::BetweenCrossings ? ", crossings" : ""));
        // Cases share the fixture's canvas, so it is cleared first; the rule set next stays on the
        // canvas until changed.
        canvas.FillRect({0, 0, 400, 210}, 0);
        canvas.SetLineClip(c.rule);
        canvas.DrawLine(c.x1, c.y1, c.x2, c.y2, 1);
        auto pixels = PixelsOf(1);
        ASSERT_EQ(pixels.size(), c.count);
        if (c.count == 0) continue;
        std::sort(pixels.begin(), pixels.end());  // along x: every case here runs left to right
        EXPECT_EQ(pixels.front(), c.first);
        EXPECT_EQ(pixels.back(), c.last);
    }
}

// The multichannel control's lines, worked pixel by pixel: from the end inside the clip,
// each pixel rounded from the slope and intercept of the ends given (halves away from
// zero), until the first pixel outside; a line with both ends outside anew between its
// crossings with the clip's edges. Each line passes a half where single precision rounds
// the other way.
TEST_F(TraceArea, ChannelLinesFromTheirInsideEndOrBetweenTheirCrossings) {
    using P = std::pair<int, int>;
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        std::vector<P> pixels;
    };
    const Case cases[] = {
        // m = -5/6, c = 44/6: row 6.5 at column 1 gives 7.
        {"one end outside, shallow", -2, 9, 4, 4, {{4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 7}}},
        // x = round((-5 y + 32) / 6): 4.5 at row 1 gives 5; row -1 is outside and ends it.
        {"one end outside, steep", 12, -8, 2, 4, {{2, 4}, {3, 3}, {4, 2}, {5, 1}, {5, 0}}},
        // Crossings (0, 13) and (22, 0); between them m = -13/22, c = 13: 6.5 at column 11.
        {"both ends outside, shallow", -23, 26, 60, -22,
         {{0, 13}, {1, 12}, {2, 12}, {3, 11}, {4, 11}, {5, 10}, {6, 9}, {7, 9}, {8, 8}, {9, 8}, {10, 7}, {11, 7},
          {12, 6}, {13, 5}, {14, 5}, {15, 4}, {16, 4}, {17, 3}, {18, 2}, {19, 2}, {20, 1}, {21, 1}, {22, 0}}},
        // Crossings (0, 26) and (7, 0); x = round(7 - 7 y / 26): 3.5 at row 13 gives 4.
        {"both ends outside, steep", 9, -6, -1, 30,
         {{0, 26}, {0, 25}, {1, 24}, {1, 23}, {1, 22}, {1, 21}, {2, 20}, {2, 19}, {2, 18}, {2, 17}, {3, 16}, {3, 15},
          {3, 14}, {4, 13}, {4, 12}, {4, 11}, {4, 10}, {5, 9}, {5, 8}, {5, 7}, {5, 6}, {6, 5}, {6, 4}, {6, 3},
          {6, 2}, {7, 1}, {7, 0}}},
        {"horizontal, one end outside", 390, 50, 420, 50, {{390, 50}, {391, 50}, {392, 50}, {393, 50}, {394, 50},
                                                          {395, 50}, {396, 50}, {397, 50}, {398, 50}, {399, 50}}},
        {"vertical, one end outside", 7, 197, 7, 230, {{7, 197}, {7, 198}, {7, 199}}},
    };
    // Each case is drawn in both directions and must give the same pixels, so which end is passed
    // first never changes the result.
    canvas.SetLineClip(LineClip::BetweenCrossings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool reversed : {false, true}) {
            canvas.FillRect({0, 0, 400, 210}, 0);
            if (reversed)
                canvas.DrawLine(c.x2, c.y2, c.x1, c.y1, 1);
            else
                canvas.DrawLine(c.x1, c.y1, c.x2, c.y2, 1);
            auto expected = c.pixels;
            // Sorted by row, then column, to match the order PixelsOf returns.
            std::sort(expected.begin(), expected.end(), [](P a, P b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
            EXPECT_EQ(PixelsOf(1), expected) << (reversed ? "drawn the other way" : "");
        }
    }
}

// Slanted lines against a pixel-by-pixel reference: each point of the line rounded on
// its own, written while inside the clip and the image, and the line given up once it
// has left them after showing itself.
TEST(IndexedCanvas, SlantedLinesMatchThePixelByPixelReference) {
    const Palette palette = GreyRamp();
    struct Clip {
        const char* what;
        Rect rect;
    };
    // The second clip extends past the image, so the area used by the reference is its
    // intersection with the image, {20, 30, 400, 210}.
    const Clip clips[] = {{"trace area", {0, 0, 400, 200}}, {"clip past the image", {20, 30, 420, 500}}};
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.what);
        IndexedCanvas canvas;
        ASSERT_TRUE(canvas.Create(400, 210, &palette));
        canvas.SetClipRect(clip.rect.left, clip.rect.top, clip.rect.right, clip.rect.bottom);
        const Rect area = clip.rect.Intersect({0, 0, 400, 210});
        // A fixed seed and a linear congruential step make the 5000 lines the same on every run;
        // bits from 8 upward feed the range.
        std::uint32_t state = 12345;
        auto random = [&](int lo, int hi) {
            state = state * 1103515245u + 12345u;
            return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
        };
        for (int n = 0; n < 5000; ++n) {
            // Every third line may reach 5000 pixels beyond the image on each side.
            const int reach = n % 3 == 0 ? 5000 : 300;  // some lines far longer than the image
            int x1 = random(-reach, 400 + reach), y1 = random(-reach, 210 + reach);
            // The horizontal spread grows with n % 7; when n % 7 is 0, x2 equals x1 and the line
            // is skipped below.
            int x2 = random(x1 - 40 * (n % 7), x1 + 40 * (n % 7)), y2 = random(-reach, 210 + reach);
            // For odd n the swap makes the horizontal spread an eighth of the vertical one, so
            // steep lines are tested as well.
            if (n % 2) std::swap(x2, y2), x2 = x1 + (x2 - y1) / 8;  // steep and shallow alike
            if (n >= 3000) {  // short segments, as a trace's, some across the clip's edges
                x1 = random(-5, 405), y1 = random(-5, 215);
                x2 = x1 + random(-12, 12), y2 = y1 + random(-12, 12);
            }
            // Only slanted lines are compared; a single point would also make the reference divide
            // 0 by 0.
            if (x1 == x2 || y1 == y2) continue;
            SCOPED_TRACE(testing::Message() << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")");

            std::vector<std::uint8_t> expected(canvas.ImageSize(), 0);
            bool written = false;
            // Returns whether to keep going: a point outside before anything was written lets the
            // line continue, a point outside after a write ends it, and a point inside is written.
            auto plot = [&](int x, int y) {
                if (!area.Contains(x, y)) return !written;
                expected[static_cast<std::size_t>(y) * canvas.Stride() + x] = 1;
                return written = true;
            };
            // The reference steps one unit along the longer axis from the first end to the second,
            // inclusive, with slope and intercept taken from the second end in single precision;
            // (0, 0) to (10, 5) gives m 0.5 and c 5 - 10 × 0.5 = 0.
            const bool shallow = std::abs(x2 - x1) >= std::abs(y2 - y1);
            const int from = shallow ? x1 : y1, to = shallow ? x2 : y2;
            const float m = shallow ? static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1)
                                    : static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
            const float c = shallow ? static_cast<float>(y2) - static_cast<float>(x2) * m
                                    : static_cast<float>(x2) - static_cast<float>(y2) * m;
            for (int t = from;; t += to > from ? 1 : -1) {
                const int other = RoundHalfAway(static_cast<float>(t) * m + c);
                if (!(shallow ? plot(t, other) : plot(other, t))) break;
                if (t == to) break;
            }

            canvas.FillRect({0, 0, 400, 210}, 0);
            canvas.DrawLine(x1, y1, x2, y2, 1);
            const auto bits = canvas.Bits();
            // The canvas keeps its default rule here, so the default rule must match this
            // single-precision reference on every byte.
            ASSERT_TRUE(std::equal(bits.begin(), bits.end(), expected.begin()));
        }
    }
}

TEST_F(TraceArea, FrameAndMarkerStayInsideTheClip) {
    // Framing the whole clip puts every edge pixel on rows 0 and 199 and columns 0 and 399, and
    // leaves (1, 1) inside unmarked.
    canvas.FrameRect({0, 0, 400, 200}, 1);
    for (int x : {0, 200, 399}) {
        EXPECT_EQ(canvas.PixelAt(x, 0), 1);
        EXPECT_EQ(canvas.PixelAt(x, 199), 1);
    }
    for (int y : {0, 100, 199}) {
        EXPECT_EQ(canvas.PixelAt(0, y), 1);
        EXPECT_EQ(canvas.PixelAt(399, y), 1);
    }
    EXPECT_EQ(canvas.PixelAt(1, 1), 0);
    EXPECT_EQ(canvas.PixelAt(5, 200), 0);

    canvas.DrawMarker(0, 0);
    // Inside the clip: rows 0..3 with half-widths 3, 2, 1, 0 to the right of x 0.
    EXPECT_EQ(PixelsOf(5).size(), 4u + 3u + 2u + 1u);
    canvas.DrawMarker(200, 100);
    // A full diamond has rows 1, 3, 5, 7, 5, 3, 1 wide, 25 pixels, spanning x 197..203 on row 100
    // and y 97..103 in column 200.
    EXPECT_EQ(PixelsOf(5).size(), 10u + 25u);
    EXPECT_EQ(canvas.PixelAt(197, 100), 5);
    EXPECT_EQ(canvas.PixelAt(196, 100), 0);
    EXPECT_EQ(canvas.PixelAt(200, 97), 5);
    EXPECT_EQ(canvas.PixelAt(201, 97), 0);
}

TEST(IndexedCanvas, CopyTo) {
    const Palette palette = GreyRamp();
    IndexedCanvas a, b, small;
    ASSERT_TRUE(a.Create(40, 30, &palette));
    ASSERT_TRUE(b.Create(40, 30, &palette));
    ASSERT_TRUE(small.Create(10, 10, &palette));
    a.FillRect({0, 0, 40, 30}, 7);
    a.SetPixel(39, 29, 8);

    a.CopyTo(b, 0, 0, 0, 0, 40, 30);  // whole image
    EXPECT_EQ(b.PixelAt(39, 29), 8);

    // The source is cut to a's columns 30..39 and rows 20..29 and the destination to small's 0..9;
    // small's last pixel receives a's last one, index 8.
    a.CopyTo(small, -5, -5, 30, 20, 20, 20);  // both sides clipped, each keeps its corner
    EXPECT_EQ(small.PixelAt(0, 0), 7);
    EXPECT_EQ(small.PixelAt(9, 9), 8);

    a.SetPixel(0, 0, 1);
    // Source 0..9 and destination 5..14 overlap on the same canvas, so nothing is copied and (5,
    // 5) keeps 7.
    a.CopyTo(a, 5, 5, 0, 0, 10, 10);  // overlapping on itself: nothing
    EXPECT_EQ(a.PixelAt(5, 5), 7);
    // Columns 20..29 do not overlap 0..9, so a's (0, 0) value 1 arrives at (20, 0).
    a.CopyTo(a, 20, 0, 0, 0, 10, 10);  // disjoint on itself: copied
    EXPECT_EQ(a.PixelAt(20, 0), 1);
}

TEST(IndexedCanvas, SwapBitsDrawsIntoTheCallersMemory) {
    const Palette palette = GreyRamp();
    IndexedCanvas c;
    std::vector<std::uint8_t> theirs(12 * 2, 4);  // width 10: rows of 12 bytes
    // Before Create there is no ImageSize to match, so the exchange is refused.
    EXPECT_FALSE(c.SwapBits(theirs)) << "before Create";
    ASSERT_TRUE(c.Create(10, 2, &palette));
    c.SetPixel(0, 0, 9);

    std::vector<std::uint8_t> wrong(10 * 2, 4);
    // Twenty bytes miss the two bytes of padding per row that ImageSize 24 includes; the refusal
    // leaves both buffers as they were.
    EXPECT_FALSE(c.SwapBits(wrong)) << "the row padding counts";
    EXPECT_EQ(wrong, std::vector<std::uint8_t>(20, 4));
    EXPECT_EQ(c.PixelAt(0, 0), 9);

    ASSERT_TRUE(c.SwapBits(theirs));
    EXPECT_EQ(c.PixelAt(0, 0), 4);
    c.DrawLine(0, 1, 9, 1, 7);
    // The second exchange hands back the canvas's own pixels and leaves the drawn row in the
    // caller's vector.
    ASSERT_TRUE(c.SwapBits(theirs));
    EXPECT_EQ(c.PixelAt(0, 0), 9) << "its own pixels back";
    EXPECT_EQ(c.PixelAt(0, 1), 0);
    // Row 1 starts at byte 12, so column 9 is byte 21 and byte 22 is row padding.
    EXPECT_EQ(theirs[12 + 9], 7) << "the line went into the caller's memory";
    EXPECT_EQ(theirs[12 + 10], 4) << "padding untouched";
    EXPECT_EQ(theirs[0], 4);
}

TEST(IndexedCanvas, PlanDrawScalesTheDestinationByTheClippedSource) {
    const Palette palette = GreyRamp();
    IndexedCanvas c;
    // Before Create there is no image, so no plan.
    EXPECT_FALSE(c.PlanDraw(0, 0, 10, 10, 0, 0, 10, 10));
    ASSERT_TRUE(c.Create(400, 210, &palette));
    const auto whole = c.PlanDraw(0, 0, 400, 210, 0, 0, 800, 420);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->destination, (Rect{0, 0, 800, 420}));
    // The source is cut to x 200..400 and y 105..210, half of each requested extent, so the
    // destination is halved too: 800 × 200 / 400 = 400 wide and 420 × 105 / 210 = 210 high, placed
    // at (10, 20).
    const auto cut = c.PlanDraw(200, 105, 400, 210, 10, 20, 800, 420);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->source, (Rect{200, 105, 400, 210}));
    EXPECT_EQ(cut->destination, (Rect{10, 20, 410, 230}));
    // A source starting at x 400 lies wholly past the 400-wide image, so nothing of it exists.
    EXPECT_FALSE(c.PlanDraw(400, 0, 10, 10, 0, 0, 10, 10));
}

}  // namespace
}  // namespace platform::gfx
