#include "platform/gfx/IndexedCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/LittleEndian.h"
#include "platform/base/Rounding.h"

namespace platform::gfx {

namespace {

constexpr std::size_t kInfoSize = 40;

bool ValidIndex(int index) { return index >= 0 && index <= 255; }

// Walks a line along its major axis, from..to inclusive, and calls run(minor, first, last)
// for each stretch where the minor coordinate stays the same. The minor coordinate is
// monotone along the major axis (a rounded x * m + c in float is), so a stretch's end is
// found by galloping and bisecting instead of rounding every pixel.
template <typename MinorOf, typename Run>
void ForEachRun(int from, int to, MinorOf minorOf, Run run) {
    const int step = to > from ? 1 : -1;
    const std::int64_t last = std::abs(static_cast<std::int64_t>(to) - from);
    auto at = [&](std::int64_t i) { return static_cast<int>(from + step * i); };
    std::int64_t start = 0;
    int minor = minorOf(at(0));
    while (true) {
        // `same` has the stretch's minor; `beyond` has another one (its value in `next`)
        // or lies past the end.
        std::int64_t same = start, beyond = start + 1, gap = 1;
        int next = 0;
        while (beyond <= last && (next = minorOf(at(beyond))) == minor) {
            same = beyond;
            gap *= 2;
            beyond = same + gap;
        }
        if (beyond > last) beyond = last + 1;
        while (beyond - same > 1) {
            const std::int64_t mid = same + (beyond - same) / 2;
            const int v = minorOf(at(mid));
            if (v == minor) {
                same = mid;
            } else {
                beyond = mid;
                next = v;
            }
        }
        run(minor, at(start), at(same));
        if (same == last) return;
        start = same + 1;
        minor = next;
    }
}

}  // namespace

void IndexedCanvas::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

IndexedCanvas::~IndexedCanvas() { Destroy(); }

bool IndexedCanvas::Create(int width, int height, const Palette* palette) {
    if (width <= 0 || height <= 0 || palette == nullptr || created_) return false;
    const std::int64_t stride = (static_cast<std::int64_t>(width) + 3) / 4 * 4;
    const std::int64_t size = stride * height;
    if (size > std::numeric_limits<std::uint32_t>::max()) return false;

    Buffer bits(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size), 1)));
    if (!bits) return false;
    Buffer header(static_cast<std::uint8_t*>(std::calloc(kHeaderSize, 1)));
    if (!header) return false;

    std::uint8_t* h = header.get();
    PutLe32(h + 0, kInfoSize);
    PutLe32(h + 4, static_cast<std::uint32_t>(width));
    PutLe32(h + 8, static_cast<std::uint32_t>(-height));  // negative: rows run from the top
    PutLe16(h + 12, 1);
    PutLe16(h + 14, 8);
    for (std::size_t i = 0; i < palette->size(); ++i) {
        const PaletteEntry& e = (*palette)[i];
        std::uint8_t* p = h + kInfoSize + 4 * i;
        p[0] = e.blue;
        p[1] = e.green;
        p[2] = e.red;
        p[3] = e.reserved;
    }

    header_ = std::move(header);
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    stride_ = static_cast<int>(stride);
    imageSize_ = static_cast<std::uint32_t>(size);
    clip_ = {0, 0, width, height};
    created_ = true;
    return true;
}

bool IndexedCanvas::Destroy() {
    if (!created_) return false;
    bits_.reset();
    header_.reset();
    created_ = false;
    return true;
}

PaletteEntry IndexedCanvas::PaletteAt(int index) const {
    if (!created_ || !ValidIndex(index)) return {};
    const std::uint8_t* p = header_.get() + kInfoSize + 4 * index;
    return {p[0], p[1], p[2], p[3]};
}

void IndexedCanvas::SetPaletteEntry(int index, PaletteEntry entry) {
    if (!created_ || !ValidIndex(index)) return;
    std::uint8_t* p = header_.get() + kInfoSize + 4 * index;
    p[0] = entry.blue;
    p[1] = entry.green;
    p[2] = entry.red;
    p[3] = entry.reserved;
}

void IndexedCanvas::FillRect(const Rect& rect, int index) {
    if (!created_ || !ValidIndex(index)) return;
    const Rect r = rect.Intersect(clip_).Intersect({0, 0, width_, height_});
    if (r.IsEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(bits_.get() + static_cast<std::size_t>(y) * stride_ + r.left, index, r.Width());
}

void IndexedCanvas::FrameRect(const Rect& rect, int index) {
    if (!created_ || !ValidIndex(index)) return;
    const Rect r = rect.Intersect(clip_);
    if (r.IsEmpty()) return;
    FillRect({r.left, r.top, r.right, r.top + 1}, index);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, index);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, index);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, index);
}

void IndexedCanvas::SetPixel(int x, int y, int index) {
    if (!created_ || !ValidIndex(index)) return;
    if (!clip_.Contains(x, y) || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Put(x, y, index);
}

void IndexedCanvas::DrawLine(int x1, int y1, int x2, int y2, int index) {
    if (!created_ || !ValidIndex(index)) return;
    if (x1 == x2 && y1 == y2) {
        SetPixel(x1, y1, index);
        return;
    }
    if (x1 == x2) {
        FillRect({x1, std::min(y1, y2), x1 + 1, std::max(y1, y2) + 1}, index);
        return;
    }
    if (y1 == y2) {
        FillRect({std::min(x1, x2), y1, std::max(x1, x2) + 1, y1 + 1}, index);
        return;
    }
    const Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
    if (box.Intersect(clip_).IsEmpty()) return;

    // Both coordinates are monotone along the line, so the pixels inside the clip are one
    // stretch of it: a line that has left the clip after showing itself has left for good.
    const Rect area = clip_.Intersect({0, 0, width_, height_});
    const auto value = static_cast<std::uint8_t>(index);
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
        const float c = static_cast<float>(y2) - static_cast<float>(x2) * m;
        ForEachRun(x1, x2, [m, c](int x) { return RoundHalfAway(static_cast<float>(x) * m + c); },
                   [&](int y, int from, int to) {
                       if (y < area.top || y >= area.bottom) return;
                       const int left = std::max(std::min(from, to), area.left);
                       const int right = std::min(std::max(from, to) + 1, area.right);
                       if (left < right)
                           std::memset(bits_.get() + static_cast<std::size_t>(y) * stride_ + left, value, right - left);
                   });
    } else {
        const float m = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
        const float c = static_cast<float>(x2) - static_cast<float>(y2) * m;
        ForEachRun(y1, y2, [m, c](int y) { return RoundHalfAway(static_cast<float>(y) * m + c); },
                   [&](int x, int from, int to) {
                       if (x < area.left || x >= area.right) return;
                       const int top = std::max(std::min(from, to), area.top);
                       const int bottom = std::min(std::max(from, to) + 1, area.bottom);
                       for (int y = top; y < bottom; ++y) Put(x, y, value);
                   });
    }
}

void IndexedCanvas::DrawMarker(int x, int y) {
    static constexpr int kHalfWidths[7] = {0, 1, 2, 3, 2, 1, 0};
    for (int row = 0; row < 7; ++row)
        for (int dx = -kHalfWidths[row]; dx <= kHalfWidths[row]; ++dx) SetPixel(x + dx, y - 3 + row, 5);
}

void IndexedCanvas::CopyTo(IndexedCanvas& destination, int destX, int destY, int sourceX, int sourceY, int width,
                        int height) const {
    if (!created_ || !destination.created_) return;
    Rect dst{destX, destY, destX + width, destY + height};
    Rect src{sourceX, sourceY, sourceX + width, sourceY + height};
    if (&destination == this && !dst.Intersect(src).IsEmpty()) return;

    const Rect wholeSrc{0, 0, width_, height_};
    const Rect wholeDst{0, 0, destination.width_, destination.height_};
    if (src == wholeSrc && dst == wholeDst && width_ == destination.width_ && height_ == destination.height_) {
        std::memcpy(destination.bits_.get(), bits_.get(), imageSize_);
        return;
    }
    dst = dst.Intersect(wholeDst);
    src = src.Intersect(wholeSrc);
    if (dst.IsEmpty() || src.IsEmpty()) return;
    // Each side keeps its own top-left corner; only the larger is cut down.
    const int w = std::min(dst.Width(), src.Width());
    const int h = std::min(dst.Height(), src.Height());
    for (int row = 0; row < h; ++row)
        std::memmove(destination.bits_.get() + static_cast<std::size_t>(dst.top + row) * destination.stride_ + dst.left,
                     bits_.get() + static_cast<std::size_t>(src.top + row) * stride_ + src.left, w);
}

std::optional<BlitRects> IndexedCanvas::PlanDraw(int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                              int destX, int destY, int destWidth, int destHeight) const {
    if (!created_) return std::nullopt;
    const Rect src = Rect{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}.Intersect(
        {0, 0, width_, height_});
    if (src.IsEmpty()) return std::nullopt;
    if (src.Width() < sourceWidth)
        destWidth = RoundHalfAway(static_cast<double>(destWidth) * src.Width() / sourceWidth);
    if (src.Height() < sourceHeight)
        destHeight = RoundHalfAway(static_cast<double>(src.Height()) * destHeight / sourceHeight);
    return BlitRects{src, {destX, destY, destX + destWidth, destY + destHeight}};
}

int IndexedCanvas::PixelAt(int x, int y) const {
    if (!created_ || x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return bits_[static_cast<std::size_t>(y) * stride_ + x];
}

IndexedImage IndexedCanvas::ToImage() const {
    IndexedImage image;
    if (!created_) return image;
    image.width = width_;
    image.height = height_;
    image.stride = stride_;
    image.bits.assign(bits_.get(), bits_.get() + imageSize_);
    for (int i = 0; i < 256; ++i) image.palette[i] = PaletteAt(i);
    return image;
}

}  // namespace platform::gfx
