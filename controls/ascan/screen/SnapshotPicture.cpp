/*
 * Holds a true-colour picture as a row-major vector of width × height colours, white to start.
 * Reads outside the picture give white and writes outside are dropped. Export builds a white
 * platform canvas and paints only non-white runs, and saving goes through that canvas.
 */
#include "controls/ascan/screen/SnapshotPicture.h"

#include <algorithm>

#include "platform/gfx/Canvas.h"

namespace controls::ascan {

using platform::gfx::Color;
namespace colors = platform::gfx::colors;

// Negative sizes clamp to zero, giving an empty picture.
SnapshotPicture::SnapshotPicture(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, colors::White) {}

Color SnapshotPicture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return colors::White;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void SnapshotPicture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

platform::gfx::Canvas SnapshotPicture::ToCanvas() const {
    platform::gfx::Canvas canvas(width_, height_, colors::White);
    // Mostly white paper: one box per run of equal colour keeps this cheap.
    for (int y = 0; y < height_; ++y) {
        int x = 0;
        while (x < width_) {
            const Color c = PixelAt(x, y);
            int end = x + 1;
            while (end < width_ && PixelAt(end, y) == c) ++end;
            // White runs are skipped since the canvas starts white; FillBox gets the run's last
            // column, end - 1.
            if (c != colors::White) canvas.FillBox(x, y, end - 1, y, c);
            x = end;
        }
    }
    return canvas;
}

bool SnapshotPicture::SavePng(const std::string& path) const { return ToCanvas().SavePng(path); }

}  // namespace controls::ascan
