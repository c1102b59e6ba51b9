/*
 * Renders the printable pictures black on white. The large background is copied with palette index
 * 0 as white and any other index as black. A trace, or for a spectrum the band's line, the mark
 * icons and the signal canvas, is then drawn over it with a two-pixel pen. MakeSnapshot builds two
 * new pictures before storing them, so earlier pictures held elsewhere stay as they were.
 */
#include "controls/ascan/screen/Snapshots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/screen/TraceDrawing.h"

namespace controls::ascan {

namespace {

using platform::gfx::Color;
namespace colors = platform::gfx::colors;

constexpr Color kIconGrey = platform::gfx::Rgb(192, 192, 192);

// Paper: index 0 white, every other index black.
void CopyOnPaper(const CDibCanvas& canvas, SnapshotPicture& picture) {
    for (int y = 0; y < std::min(canvas.Height(), picture.Height()); ++y)
        for (int x = 0; x < std::min(canvas.Width(), picture.Width()); ++x)
            picture.SetPixel(x, y, canvas.PixelAt(x, y) == 0 ? colors::White : colors::Black);
}

// A black pen two pixels wide: each point of the line covers itself and its
// neighbours to the left and above. Like any line, it leaves out its end point.
class Pen {
public:
    Pen(SnapshotPicture& picture, std::optional<Rect> clip) : picture_(picture), clip_(clip) {}

    void MoveTo(int x, int y) { x_ = x, y_ = y; }
    void LineTo(int x, int y) {
        const int dx = x - x_, dy = y - y_;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        // The longer axis advances one pixel per step while the other is rounded. The end point (i
        // = steps) is left for the next segment or a closing Plot, and a zero-length line draws
        // nothing.
        for (int i = 0; i < steps; ++i) {
            const int px = std::abs(dx) >= std::abs(dy) ? x_ + (dx > 0 ? i : -i)
                                                        : RoundHalfAway(x_ + static_cast<double>(dx) * i / steps);
            const int py = std::abs(dx) >= std::abs(dy) ? RoundHalfAway(y_ + static_cast<double>(dy) * i / steps)
                                                        : y_ + (dy > 0 ? i : -i);
            // Each point blackens a 2 × 2 block: itself, left, above and above-left. For example,
            // a point on row 160 covers rows 159 and 160.
            for (int oy = -1; oy <= 0; ++oy)
                for (int ox = -1; ox <= 0; ++ox) Plot(px + ox, py + oy);
        }
        MoveTo(x, y);
    }
    // One pixel, as a line's missing end point.
    void Plot(int x, int y) {
        if (clip_ && !clip_->Contains(x, y)) return;
        picture_.SetPixel(x, y, colors::Black);
    }

private:
    SnapshotPicture& picture_;
    std::optional<Rect> clip_;
    int x_ = 0, y_ = 0;
};

void DrawTrace(SnapshotPicture& picture, const TraceView& trace) {
    const bool rf = trace.displayMode == vistel::RF;
    const int n = trace.Count();
    const bool perColumn = n >= kScreenColumns;
    const int count = perColumn ? kScreenColumns : n;
    if (count < 1) return;
    // RF swings below the plot; keep it off the scale.
    Pen pen(picture, rf ? std::optional<Rect>(Rect{0, 0, 400, 200}) : std::nullopt);
    // With 400 points or more, each column takes its own point and the rest are ignored. Fewer
    // points spread over columns 0..399: with 200 points, point 1 goes to round(2.005) = 2 and
    // point 199 to 399; a single point stays on column 0.
    auto xOf = [&](int k) { return perColumn ? k : count < 2 ? 0 : RoundHalfAway(k * 399.0 / (n - 1)); };
    auto yOf = [&](int k) { return rf ? RFRow(trace.points[k]) : RectifiedRow(trace.points[k]); };
    pen.MoveTo(xOf(0), yOf(0));
    for (int k = 1; k < count; ++k) pen.LineTo(xOf(k), yOf(k));
    pen.Plot(xOf(count - 1), yOf(count - 1));
}

// The print icons of the three FFT marks: grey discs with a black 1, 2 and M.
void DrawMarkIcon(SnapshotPicture& picture, int mark, int left, int top) {
    static constexpr const char* kGlyphs[3][7] = {
        {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
        {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
        {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},
    };
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            // The disc has radius 8.5, centred between pixels 8 and 9 of the 18 × 18 box; the 5 ×
            // 7 glyph starts 7 columns and 6 rows in.
            const double cx = x - 8.5, cy = y - 8.5;
            if (cx * cx + cy * cy <= 8.5 * 8.5) picture.SetPixel(left + x, top + y, kIconGrey);
        }
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (kGlyphs[mark][row][col] == '#') picture.SetPixel(left + 7 + col, top + 6 + row, colors::Black);
}

void DrawSpectrum(SnapshotPicture& screen, SnapshotPicture& signal, const SpectrumSnapshot& s) {
    const double low = s.lowFFT, high = s.highFFT, highest = s.highestFFTFreq;
    const int binCount = static_cast<int>(s.bins.size());
    if (high > low && high <= highest && binCount > 0) {
        // The band's last bin lies one past HighFFT; the top of the band is the
        // last bin there is.
        const int first = std::max(static_cast<int>(std::trunc(low * 0.25 / highest * 4096)), 0);
        // first = trunc(low / highest × 1024) and last = 1 + trunc(high / highest × 1024), capped
        // at the last bin. For example, 2..8 of 10 MHz gives trunc(204.8) = 204 and 1 +
        // trunc(819.2) = 820; 0..10 gives 1025, capped to 1023.
        const int last = std::min(1 - static_cast<int>(std::trunc(high * 0.25 / highest * -4096)), binCount - 1);
        if (first <= last) {
            // Bin i lies at i × highest / 1024 MHz, and the band is stretched over columns 0..399
            // and truncated. In the 2..8 example, bin 204 maps to column 0 (-0.52 → 0) and bin 820
            // to 399 (399.52 → 399).
            auto xOf = [&](int i) { return static_cast<int>(std::trunc(399 / (high - low) * (highest * i / 1024 - low))); };
            Pen pen(screen, std::nullopt);
            pen.MoveTo(xOf(first), 199 - s.bins[first]);
            for (int i = first + 1; i <= last; ++i) pen.LineTo(xOf(i), 199 - s.bins[i]);
            pen.Plot(xOf(last), 199 - s.bins[last]);
        }
    }
    // Marks are drawn whether or not the band passed its test. Each icon's box starts 9 pixels
    // left of and above its mark.
    for (int m = 0; m < 3; ++m)
        if (s.marks[m].visible) DrawMarkIcon(screen, m, s.marks[m].x - 9, s.marks[m].y - 9);
    if (s.signal) CopyOnPaper(*s.signal, signal);
}

}  // namespace

void Snapshots::MakeSnapshot(const SnapshotScene& scene) {
    if (scene.screen == ScreenSize::Small) return;
    screen_.reset();
    signal_.reset();
    auto screen = std::make_shared<SnapshotPicture>(kScreenWidth, kScreenHeight);
    auto signal = std::make_shared<SnapshotPicture>(kSignalWidth, kSignalHeight);
    CopyOnPaper(scene.largeBackground, *screen);
    // A spectrum trace without spectrum data leaves the screen picture as the background alone and
    // the signal picture white.
    if (scene.trace.displayMode == vistel::Spectrum) {
        if (scene.spectrum) DrawSpectrum(*screen, *signal, *scene.spectrum);
    } else {
        DrawTrace(*screen, scene.trace);
    }
    screen_ = std::move(screen);
    signal_ = std::move(signal);
}

}  // namespace controls::ascan
