// The 8-bit, top-down palette image every control draws into: drawing writes
// palette indices, so a colour change is a palette change only.
//   IndexedCanvas c;
//   if (!c.Create(400, 210, &palette)) return;
//   c.DrawLine(0, 199, 399, 0, 1);  c.CopyTo(other, 0, 0, 0, 0, 400, 210);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>


namespace platform::gfx {

// Left and top inside, right and bottom outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Empty results come back as the empty rectangle at the origin.
    Rect Intersect(const Rect& o) const {
        const Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                     bottom < o.bottom ? bottom : o.bottom};
        return r.IsEmpty() ? Rect{} : r;
    }
    bool operator==(const Rect&) const = default;
};

// A colour-table entry as bitmaps store it.
struct PaletteEntry {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    bool operator==(const PaletteEntry&) const = default;
};
constexpr PaletteEntry RgbEntry(int red, int green, int blue) {
    return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(red), 0};
}
using Palette = std::array<PaletteEntry, 256>;

// A copy of a canvas's pixels and colours: what a view keeps of a finished frame.
struct IndexedImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> bits;  // row after row from the top
    Palette palette{};

    // The index at (x, y), or -1 outside the image.
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        const std::size_t i = static_cast<std::size_t>(y) * stride + x;
        return i < bits.size() ? bits[i] : -1;
    }
};

// Where a stretch of a canvas lands: source clipped to the image, destination
// scaled by what the clipping cut off.
struct BlitRects {
    Rect source;
    Rect destination;
};

// How a line meets the clip: every pixel of it that falls inside; or the multichannel
// control's rule, which draws from the end inside the clip until the first pixel outside,
// each rounded in double precision, and a line with both ends outside anew between its
// two crossings with the clip's edges.
enum class LineClip { EveryPixelInside, BetweenCrossings };

class IndexedCanvas {
public:
    static constexpr std::size_t kHeaderSize = 40 + 256 * 4;

    IndexedCanvas() = default;
    virtual ~IndexedCanvas();
    IndexedCanvas(const IndexedCanvas&) = delete;
    IndexedCanvas& operator=(const IndexedCanvas&) = delete;

    // False, changing nothing, for a size not above 0, a missing palette or a
    // canvas already created. Pixels start at index 0; the clip is the whole image.
    [[nodiscard]] bool Create(int width, int height, const Palette* palette);
    // Whether the canvas was created.
    bool Destroy();
    bool IsCreated() const { return created_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    std::uint32_t ImageSize() const { return imageSize_; }
    std::span<const std::uint8_t> Bits() const { return bits_; }
    // The bitmap information block: 40-byte header and 256 colour entries.
    std::span<const std::uint8_t> Header() const { return {header_.get(), created_ ? kHeaderSize : 0u}; }

    PaletteEntry PaletteAt(int index) const;
    // All 256 entries; zeros before Create.
    Palette Colours() const;
    void SetPaletteEntry(int index, PaletteEntry entry);

    void SetClipRect(int left, int top, int right, int bottom) { clip_ = {left, top, right, bottom}; }
    Rect ClipRect() const { return clip_; }
    void SetLineClip(LineClip rule) { lineClip_ = rule; }

    // Every drawing call below does nothing on a canvas not created or with an
    // index outside 0..255, and writes only inside the clip rectangle.
    void FillRect(const Rect& rect, int index);
    void FrameRect(const Rect& rect, int index);
    void SetPixel(int x, int y, int index);
    // values[i] at (x, top + i): a picture's column in one call, as SetPixel would set it.
    void SetColumn(int x, int top, std::span<const std::uint8_t> values);
    // Both end points included.
    void DrawLine(int x1, int y1, int x2, int y2, int index);
    // A 7-row diamond in index 5 centred on (x, y).
    void DrawMarker(int x, int y);

    // Copies pixel indices into `destination`; nothing between overlapping
    // rectangles of the same canvas.
    void CopyTo(IndexedCanvas& destination, int destX, int destY, int sourceX, int sourceY, int width,
                int height) const;

    // The stretch of (sourceX, sourceY, sourceWidth, sourceHeight) onto a surface at
    // (destX, destY, destWidth, destHeight); empty when nothing of the source exists.
    std::optional<BlitRects> PlanDraw(int sourceX, int sourceY, int sourceWidth, int sourceHeight, int destX,
                                      int destY, int destWidth, int destHeight) const;

    // The index at (x, y), or -1 outside the image or before Create.
    int PixelAt(int x, int y) const;
    IndexedImage ToImage() const;
    // Exchanges the pixels with `bits`, which must hold ImageSize() bytes (false, nothing
    // exchanged, otherwise): a caller draws into memory it hands on afterwards without a
    // copy, such as a frame's own picture.
    [[nodiscard]] bool SwapBits(std::vector<std::uint8_t>& bits);

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const;
    };
    using Buffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;

    struct Point {
        int x, y;
        bool operator==(const Point&) const = default;
    };
    void Put(int x, int y, int index) { bits_[static_cast<std::size_t>(y) * stride_ + x] = static_cast<std::uint8_t>(index); }
    void DrawSlanted(int x1, int y1, int x2, int y2, int index, const Rect& area);
    void DrawFromInsideEnd(int x1, int y1, int x2, int y2, std::uint8_t value, const Rect& area);
    static std::optional<std::pair<Point, Point>> EdgeCrossings(const Rect& area, int x1, int y1, int x2, int y2);

    Buffer header_;
    std::vector<std::uint8_t> bits_;  // ImageSize() bytes once created
    bool created_ = false;
    std::uint32_t imageSize_ = 0;
    int stride_ = 0;
    int height_ = 0;
    int width_ = 0;
    Rect clip_;
    LineClip lineClip_ = LineClip::EveryPixelInside;
};

}  // namespace platform::gfx
