#include "platform/gfx/IndexedCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "platform/base/LittleEndian.h"
#include "platform/base/Rounding.h"

namespace platform::gfx {

namespace {

constexpr std::size_t kInfoSize = 40;

bool ValidIndex(int index) { return index >= 0 && index <= 255; }

// Walks a line along its major axis, from..to inclusive, and calls run(minor, first, last)
// for each stretch where the minor coordinate, round(major * m + c) in single precision,
// stays the same. That coordinate is monotone along the major axis, so a stretch ends
// where the line crosses the next half: the end is estimated from the line and then
// checked against the formula, a few evaluations a stretch whatever its length.
constexpr std::int64_t kShortLine = 8;

template <typename Run>
void ForEachRun(int from, int to, float m, float c, Run run) {
    auto minorOf = [m, c](std::int64_t major) { return RoundHalfAway(static_cast<float>(major) * m + c); };
    const int step = to >= from ? 1 : -1;
    // The minor coordinate grows along the walk when m and the step have one sign.
    const double towards = (m > 0) == (step > 0) ? 0.5 : -0.5;
    std::int64_t start = from;
    int minor = minorOf(start);
    if (m == 0) return run(minor, from, to);
    if (std::abs(static_cast<std::int64_t>(to) - from) < kShortLine) {
        // A few pixels: cheaper to round each than to look for the stretch ends.
        for (std::int64_t major = from + step; major != to + step; major += step) {
            const int next = minorOf(major);
            if (next == minor) continue;
            run(minor, static_cast<int>(start), static_cast<int>(major - step));
            start = major;
            minor = next;
        }
        return run(minor, static_cast<int>(start), to);
    }
    constexpr double kFar = 1e18;
    const double inverse = 1.0 / static_cast<double>(m);
    while (true) {
        // The last major before the line reaches the next half; a guess within a step or
        // two of it, which the checks below settle.
        const double boundary = std::clamp((minor + towards - static_cast<double>(c)) * inverse, -kFar, kFar);
        std::int64_t last = static_cast<std::int64_t>(boundary) - step;
        if ((last - start) * step < 0) last = start;
        if ((last - to) * step > 0) last = to;
        while (last != to && minorOf(last + step) == minor) last += step;
        while (last != start && minorOf(last) != minor) last -= step;
        run(minor, static_cast<int>(start), static_cast<int>(last));
        if (last == to) return;
        start = last + step;
        minor = minorOf(start);
    }
}

// The major range from..to cut to lo..hi (inclusive), keeping its direction; false when
// nothing is left.
bool CutRange(int& from, int& to, int lo, int hi) {
    if (from <= to) {
        from = std::max(from, lo);
        to = std::min(to, hi);
        return from <= to;
    }
    from = std::min(from, hi);
    to = std::max(to, lo);
    return from >= to;
}

}  // namespace

void IndexedCanvas::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

IndexedCanvas::~IndexedCanvas() { Destroy(); }

bool IndexedCanvas::Create(int width, int height, const Palette* palette) {
    if (width <= 0 || height <= 0 || palette == nullptr || created_) return false;
    const std::int64_t stride = (static_cast<std::int64_t>(width) + 3) / 4 * 4;
    const std::int64_t size = stride * height;
    if (size > std::numeric_limits<std::uint32_t>::max()) return false;

    std::vector<std::uint8_t> bits;
    try {
        bits.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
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
    bits_ = {};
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
        std::memset(bits_.data() + static_cast<std::size_t>(y) * stride_ + r.left, index, r.Width());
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

void IndexedCanvas::SetColumn(int x, int top, std::span<const std::uint8_t> values) {
    if (!created_ || x < clip_.left || x >= clip_.right || x < 0 || x >= width_) return;
    // The rows both the clip and the picture hold, as SetPixel tests them one by one.
    const std::int64_t first = std::max<std::int64_t>({top, 0, clip_.top});
    const std::int64_t end = std::min<std::int64_t>({std::int64_t{top} + static_cast<std::int64_t>(values.size()), height_, clip_.bottom});
    for (std::int64_t y = first; y < end; ++y) Put(x, static_cast<int>(y), values[static_cast<std::size_t>(y - top)]);
}

void IndexedCanvas::DrawLine(int x1, int y1, int x2, int y2, int index) {
    if (!created_ || !ValidIndex(index)) return;
    const Rect area = clip_.Intersect({0, 0, width_, height_});
    const auto value = static_cast<std::uint8_t>(index);
    if (lineClip_ == LineClip::BetweenCrossings) return DrawFromInsideEnd(x1, y1, x2, y2, value, area);
    if (x1 == x2) {
        // A trace's commonest segment, or a point: stepped down the column.
        if (x1 < area.left || x1 >= area.right) return;
        const int top = std::max(std::min(y1, y2), area.top);
        const int bottom = std::min(std::max(y1, y2), area.bottom - 1);
        if (top > bottom) return;
        // The stride is read once: a byte store could alias it, which would reload it a row.
        const auto stride = static_cast<std::size_t>(stride_);
        std::uint8_t* p = bits_.data() + static_cast<std::size_t>(top) * stride + x1;
        for (int y = top; y <= bottom; ++y, p += stride) *p = value;
        return;
    }
    if (std::abs(x2 - x1) == 1 && std::abs(y2 - y1) <= 1) {
        // A step to a neighbouring pixel is its two ends, whichever way the line is cut.
        if (area.Contains(x1, y1)) bits_[static_cast<std::size_t>(y1) * stride_ + x1] = value;
        if (area.Contains(x2, y2)) bits_[static_cast<std::size_t>(y2) * stride_ + x2] = value;
        return;
    }
    if (y1 == y2) {
        if (y1 < area.top || y1 >= area.bottom) return;
        const int left = std::max(std::min(x1, x2), area.left);
        const int right = std::min(std::max(x1, x2), area.right - 1);
        if (left <= right)
            std::memset(bits_.data() + static_cast<std::size_t>(y1) * stride_ + left, value,
                        static_cast<std::size_t>(right - left + 1));
        return;
    }
    if (!area.Contains(x1, y1) && !area.Contains(x2, y2)) {
        const Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
        if (box.Intersect(clip_).IsEmpty()) return;
    }
    DrawSlanted(x1, y1, x2, y2, index, area);
}

// From the end inside `area` towards the other, one pixel a step along the longer axis,
// each rounded on its own from the slope and intercept of the two ends given; the first
// pixel outside ends the line. Both ends outside: the line between its two crossings.
void IndexedCanvas::DrawFromInsideEnd(int x1, int y1, int x2, int y2, std::uint8_t value, const Rect& area) {
    if (area.IsEmpty()) return;
    const bool firstInside = area.Contains(x1, y1);
    if (!firstInside && !area.Contains(x2, y2)) {
        auto code = [&area](int x, int y) {
            return (x < area.left ? 1 : 0) | (x >= area.right ? 2 : 0) | (y < area.top ? 4 : 0) |
                   (y >= area.bottom ? 8 : 0);
        };
        if ((code(x1, y1) & code(x2, y2)) != 0) return;
        if (y1 == y2) {  // across the whole clip
            std::memset(bits_.data() + static_cast<std::size_t>(y1) * stride_ + area.left, value,
                        static_cast<std::size_t>(area.Width()));
            return;
        }
        if (x1 == x2) {
            for (int y = area.top; y < area.bottom; ++y) Put(x1, y, value);
            return;
        }
        if (const auto ends = EdgeCrossings(area, x1, y1, x2, y2))
            DrawFromInsideEnd(ends->first.x, ends->first.y, ends->second.x, ends->second.y, value, area);
        return;
    }
    const int sx = firstInside ? x1 : x2, sy = firstInside ? y1 : y2;
    const int ex = firstInside ? x2 : x1, ey = firstInside ? y2 : y1;
    if (y1 == y2) {
        const int left = std::max(std::min(sx, ex), area.left), right = std::min(std::max(sx, ex), area.right - 1);
        std::memset(bits_.data() + static_cast<std::size_t>(sy) * stride_ + left, value,
                    static_cast<std::size_t>(right - left + 1));
        return;
    }
    const int dx = x2 - x1, dy = y2 - y1;
    if (x1 != x2 && std::abs(dx) >= std::abs(dy)) {
        const double m = static_cast<double>(dy) / dx;
        const double c = y2 - m * x2;
        for (int x = sx, step = ex > sx ? 1 : -1;; x += step) {
            const int y = RoundHalfAway(x * m + c);
            if (!area.Contains(x, y)) return;
            Put(x, y, value);
            if (x == ex) return;
        }
    }
    // Along y; a vertical line is the case dx = 0.
    const double intercept = x2 - static_cast<double>(y2) * dx / dy;
    for (int y = sy, step = ey > sy ? 1 : -1;; y += step) {
        const int x = RoundHalfAway(static_cast<double>(y) * dx / dy + intercept);
        if (!area.Contains(x, y)) return;
        Put(x, y, value);
        if (y == ey) return;
    }
}

// Every pixel of the line that falls inside `area`: both coordinates are monotone along
// the line, so those pixels are one stretch of it, and walking only the major range
// inside `area` writes the same pixels as stepping the whole line.
void IndexedCanvas::DrawSlanted(int x1, int y1, int x2, int y2, int index, const Rect& area) {
    if (area.IsEmpty()) return;
    const auto value = static_cast<std::uint8_t>(index);
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
        const float c = static_cast<float>(y2) - static_cast<float>(x2) * m;
        int from = x1, to = x2;
        if (!CutRange(from, to, area.left, area.right - 1)) return;
        ForEachRun(from, to, m, c, [&](int y, int first, int last) {
            if (y < area.top || y >= area.bottom) return;
            const int left = std::min(first, last);
            std::memset(bits_.data() + static_cast<std::size_t>(y) * stride_ + left, value,
                        static_cast<std::size_t>(std::abs(last - first) + 1));
        });
    } else {
        const float m = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
        const float c = static_cast<float>(x2) - static_cast<float>(y2) * m;
        int from = y1, to = y2;
        if (!CutRange(from, to, area.top, area.bottom - 1)) return;
        const auto stride = static_cast<std::size_t>(stride_);  // read once, as in DrawLine
        std::uint8_t* const bits = bits_.data();
        ForEachRun(from, to, m, c, [&](int x, int first, int last) {
            if (x < area.left || x >= area.right) return;
            std::uint8_t* p = bits + static_cast<std::size_t>(std::min(first, last)) * stride + x;
            for (int n = std::abs(last - first); n >= 0; --n, p += stride) *p = value;
        });
    }
}

// The ends of the part of a line between its crossings with the edges of `area` (the
// last column and row count as the right and bottom edges), in the order left, right,
// top, bottom; none unless there are exactly two and they differ. Both ends lie outside.
std::optional<std::pair<IndexedCanvas::Point, IndexedCanvas::Point>> IndexedCanvas::EdgeCrossings(
    const Rect& area, int x1, int y1, int x2, int y2) {
    auto code = [&area](int x, int y) {
        return (x < area.left ? 1 : 0) | (x >= area.right ? 2 : 0) | (y < area.top ? 4 : 0) | (y >= area.bottom ? 8 : 0);
    };
    if ((code(x1, y1) & code(x2, y2)) != 0) return std::nullopt;
    const double m = static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
    const double c = y2 - m * x2;
    std::array<Point, 4> found{};
    int count = 0;
    for (const int x : {area.left, area.right - 1}) {
        const int y = RoundHalfAway(m * x + c);
        if (y >= area.top && y < area.bottom) found[count++] = {x, y};
    }
    for (const int y : {area.top, area.bottom - 1}) {
        const int x = RoundHalfAway((y - c) / m);
        if (x >= area.left && x < area.right) found[count++] = {x, y};
    }
    if (count != 2 || found[0] == found[1]) return std::nullopt;
    return std::pair{found[0], found[1]};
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
        std::memcpy(destination.bits_.data(), bits_.data(), imageSize_);
        return;
    }
    dst = dst.Intersect(wholeDst);
    src = src.Intersect(wholeSrc);
    if (dst.IsEmpty() || src.IsEmpty()) return;
    // Each side keeps its own top-left corner; only the larger is cut down.
    const int w = std::min(dst.Width(), src.Width());
    const int h = std::min(dst.Height(), src.Height());
    for (int row = 0; row < h; ++row)
        std::memmove(destination.bits_.data() + static_cast<std::size_t>(dst.top + row) * destination.stride_ + dst.left,
                     bits_.data() + static_cast<std::size_t>(src.top + row) * stride_ + src.left, w);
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
    image.bits = bits_;
    image.palette = Colours();
    return image;
}

Palette IndexedCanvas::Colours() const {
    // The header stores each entry as the struct lays it out: blue, green, red, reserved.
    static_assert(sizeof(PaletteEntry) == 4 && std::is_trivially_copyable_v<PaletteEntry>);
    Palette palette{};
    if (created_) std::memcpy(palette.data(), header_.get() + kInfoSize, sizeof(palette));
    return palette;
}

bool IndexedCanvas::SwapBits(std::vector<std::uint8_t>& bits) {
    if (!created_ || bits.size() != bits_.size()) return false;
    bits_.swap(bits);
    return true;
}

}  // namespace platform::gfx
