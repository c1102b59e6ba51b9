// A picture the control hands to its host: a true-colour image of fixed size that
// is read by pixel, turned into a platform canvas for showing or printing, or
// saved as PNG.
//   auto pic = snapshots.Screen();
//   if (pic && !pic->SavePng(path)) { ... }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"

namespace platform::gfx {
class Canvas;
}

namespace controls::ascan {

class SnapshotPicture {
public:
    // White all over.
    SnapshotPicture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // White outside the picture.
    platform::gfx::Color PixelAt(int x, int y) const;
    // Outside the picture: nothing.
    void SetPixel(int x, int y, platform::gfx::Color color);

    platform::gfx::Canvas ToCanvas() const;
    [[nodiscard]] bool SavePng(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<platform::gfx::Color> pixels_;
};

}  // namespace controls::ascan
