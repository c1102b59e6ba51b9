/*
 * Draws each button's 24 x 24 picture into an indexed canvas whose palette maps each PictureInk
 * role to a colour. FFTButtonPicture creates the canvas with one shared palette, and Draw picks
 * the shapes for the button. Most shapes are lines and polylines in palette indices. For the two
 * band buttons, text is drawn on a separate full-colour canvas and copied over as black pixels.
 */
#include "controls/menu/fftpanel/screen/FFTButtonPictures.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/gfx/Canvas.h"

namespace controls::menu {

namespace {

using platform::gfx::IndexedCanvas;
using platform::gfx::RgbEntry;
using Point = std::pair<int, int>;

constexpr int kSize = kButtonPictureSize;

int Ink(PictureInk ink) { return static_cast<int>(ink); }

platform::gfx::Palette MakePalette() {
    // Entries past the six roles stay value-initialised; the pictures draw only with these roles.
    platform::gfx::Palette p{};
    p[Ink(PictureInk::Face)] = RgbEntry(192, 192, 192);
    p[Ink(PictureInk::Black)] = RgbEntry(0, 0, 0);
    p[Ink(PictureInk::Red)] = RgbEntry(255, 0, 0);
    p[Ink(PictureInk::Blue)] = RgbEntry(0, 0, 160);
    p[Ink(PictureInk::Gray)] = RgbEntry(128, 128, 128);
    p[Ink(PictureInk::Pink)] = RgbEntry(255, 160, 192);
    return p;
}

// Joins consecutive points with lines, so a list of one point draws nothing. Pointing at the
// previous element is valid because the initializer list lives for the whole call.
void Polyline(IndexedCanvas& c, std::initializer_list<Point> points, PictureInk ink) {
    const Point* previous = nullptr;
    for (const Point& p : points) {
        if (previous) c.DrawLine(previous->first, previous->second, p.first, p.second, Ink(ink));
        previous = &p;
    }
}

// A spectrum line with one peak at the top middle.
void Peak(IndexedCanvas& c) {
    // A gray base line at y 21, then the black spectrum rising from near the base to its top at
    // (12, 6).
    c.DrawLine(1, 21, 22, 21, Ink(PictureInk::Gray));
    Polyline(c, {{1, 20}, {6, 19}, {9, 14}, {11, 7}, {12, 6}, {13, 7}, {15, 14}, {18, 19}, {22, 20}}, PictureInk::Black);
}

// The band's level over "dB", in black ink from the small bold face drawn on a white ground.
void Caption(IndexedCanvas& c, std::string_view level) {
    const platform::gfx::FontDesc font{"Arial", 7, true};
    // The text goes on a full-colour white canvas first and is then copied into the indexed one by
    // a brightness threshold.
    platform::gfx::Canvas ink(kSize, kSize, platform::gfx::colors::White);
    const int lineHeight = platform::gfx::Canvas::TextHeight(font);
    // The two lines are centred as one block of 2 * lineHeight, starting half the leftover height
    // down. Each line is also centred across by its own width.
    int y = (kSize - 2 * lineHeight) / 2;
    for (const std::string_view line : {level, std::string_view("dB")}) {
        ink.DrawText((kSize - platform::gfx::Canvas::TextWidth(line, font)) / 2, y, line, font,
                     platform::gfx::colors::Black);
        y += lineHeight;
    }
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            // A pixel whose green value is below 128 becomes black ink. Every other pixel leaves
            // the face index in place, so grey pixels are split at half brightness.
            if (platform::gfx::GreenOf(ink.PixelAt(px, py)) < 128) c.SetPixel(px, py, Ink(PictureInk::Black));
        }
    }
}

void Draw(IndexedCanvas& c, FFTButton button) {
    switch (button) {
        case FFTButton::Peak:
            Peak(c);
            // Two red diagonals crossing at (12, 5), just above the peak's top.
            c.DrawLine(9, 2, 15, 8, Ink(PictureInk::Red));
            c.DrawLine(15, 2, 9, 8, Ink(PictureInk::Red));
            break;
        case FFTButton::Frequency:
            c.FillRect({3, 3, 8, 8}, Ink(PictureInk::Red));
            // The black cursor outline starts and ends at (8, 8), at the red spot's corner.
            Polyline(c, {{8, 8}, {8, 21}, {11, 18}, {14, 23}, {16, 22}, {13, 17}, {18, 17}, {8, 8}}, PictureInk::Black);
            break;
        case FFTButton::Difference:
            Peak(c);
            // A red line across the peak at y 13, with arrow heads at both ends, x 3 and x 20.
            c.DrawLine(3, 13, 20, 13, Ink(PictureInk::Red));
            Polyline(c, {{6, 10}, {3, 13}, {6, 16}}, PictureInk::Red);
            Polyline(c, {{17, 10}, {20, 13}, {17, 16}}, PictureInk::Red);
            break;
        case FFTButton::Band3dB: Caption(c, "-3"); break;
        case FFTButton::Band20dB: Caption(c, "-20"); break;
        case FFTButton::Return:
            // A blue path curving back to the left, with its arrow head at (5, 8).
            Polyline(c, {{5, 8}, {16, 8}, {19, 10}, {20, 13}, {19, 16}, {16, 18}, {8, 18}}, PictureInk::Blue);
            Polyline(c, {{9, 4}, {5, 8}, {9, 12}}, PictureInk::Blue);
            break;
        case FFTButton::Clear:
            // Eight parallel diagonals fill the eraser body, the first three blue and the other
            // five pink, before the black outline is drawn over their ends.
            for (int k = 0; k <= 7; ++k) {
                c.DrawLine(4 + k, 17, 12 + k, 9, Ink(k < 3 ? PictureInk::Blue : PictureInk::Pink));
            }
            Polyline(c, {{4, 17}, {12, 9}, {19, 9}, {11, 17}, {4, 17}}, PictureInk::Black);
            c.DrawLine(2, 20, 21, 20, Ink(PictureInk::Gray));
            break;
    }
}

}  // namespace

platform::gfx::IndexedImage FFTButtonPicture(FFTButton button) {
    // Built once on first use and kept for the whole program, so the palette pointer given to
    // every canvas stays valid.
    static const platform::gfx::Palette palette = MakePalette();
    IndexedCanvas canvas;
    // If the canvas cannot be created, an empty image is returned instead of a partial picture.
    if (!canvas.Create(kSize, kSize, &palette)) return {};
    Draw(canvas, button);
    return canvas.ToImage();
}

}  // namespace controls::menu
