/*
 * Wraps a QImage in 32-bit RGB format behind a pimpl. Drawing goes through QPainter, fonts and
 * text measurement go through the FontResolver singleton, and saving goes through WritePng.
 * Negative sizes are clamped to zero, which gives a null image. Every drawing method checks for an
 * empty or null target before painting, and the text methods still return the text's width.
 */
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QImage>
#include <QPainter>

#include "platform/gfx/FontResolver.h"
#include "platform/gfx/PngFile.h"
#include "platform/gfx/QtColor.h"

namespace platform::gfx {

namespace {

QImage MakeImage(int width, int height, Color fill) {
    // Format_RGB32 stores each pixel as one QRgb, which DrawImage relies on when it casts scan
    // lines.
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(ToQRgb(fill));
    return image;
}

}  // namespace

struct Canvas::Impl {
    QImage image;
};

Canvas::Canvas(int width, int height, Color fill) : impl_(std::make_unique<Impl>()) {
    impl_->image = MakeImage(width, height, fill);
}

Canvas::~Canvas() = default;
// A moved-from Canvas has no Impl; it may only be assigned to or destroyed.
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

int Canvas::Width() const { return impl_->image.width(); }
int Canvas::Height() const { return impl_->image.height(); }

void Canvas::Resize(int width, int height, Color fill) {
    // The same size keeps the picture as it is; `fill` is not applied.
    if (width == Width() && height == Height()) return;
    QImage resized = MakeImage(width, height, fill);
    // A zero width or height gives a null image, and QPainter cannot paint on or from one.
    if (!resized.isNull() && !impl_->image.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, impl_->image);
    }
    impl_->image = std::move(resized);
}

void Canvas::Reset(int width, int height, Color fill) {
    // Sizes are compared after clamping. Reset(-5, 4) on a 0×4 canvas therefore only refills and
    // allocates nothing.
    if (std::max(0, width) == Width() && std::max(0, height) == Height()) return Fill(fill);
    impl_->image = MakeImage(width, height, fill);
}

void Canvas::Fill(Color color) { impl_->image.fill(ToQRgb(color)); }

void Canvas::FillBox(int x1, int y1, int x2, int y2, Color color) {
    // A QRect built from two points includes both corners: (1,1)–(3,3) is 3×3. The intersection
    // clips it to the image.
    const QRect box = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                          .intersected(impl_->image.rect());
    // A null image has an empty rect, so this also covers a zero-sized canvas.
    if (box.isEmpty()) return;
    QPainter painter(&impl_->image);
    painter.fillRect(box, ToQColor(color));
}

int Canvas::DrawText(int x, int y, std::string_view text, const FontDesc& font, Color color) {
    FontResolver& fonts = FontResolver::Instance();
    if (!text.empty() && !impl_->image.isNull()) {
        QPainter painter(&impl_->image);
        painter.setFont(fonts.ToQFont(font));
        painter.setPen(ToQColor(color));
        // QPainter puts the baseline at the given point; adding the ascent moves the text's top to
        // y.
        painter.drawText(QPoint(x, y + fonts.Ascent(font)), fonts.DrawableText(font, text));
    }
    return fonts.TextWidth(font, text);
}

int Canvas::DrawTextUp(int x, int y, std::string_view text, const FontDesc& font, Color color) {
    FontResolver& fonts = FontResolver::Instance();
    if (!text.empty() && !impl_->image.isNull()) {
        QPainter painter(&impl_->image);
        painter.setFont(fonts.ToQFont(font));
        painter.setPen(ToQColor(color));
        painter.translate(x, y);
        // After the translation, rotating by -90° turns the text's x axis towards smaller y and
        // its y axis towards larger x. The ascent offset therefore lands the cell to the right of
        // x.
        painter.rotate(-90);
        painter.drawText(QPoint(0, fonts.Ascent(font)), fonts.DrawableText(font, text));
    }
    return fonts.TextWidth(font, text);
}

void Canvas::DrawImage(int x, int y, const IndexedImage& image) {
    QImage& target = impl_->image;
    // The columns and rows that land on the target, found once: the images are large
    // and the loop below runs for every pixel.
    const int firstCol = std::max(0, -x), endCol = std::min(image.width, target.width() - x);
    const int firstRow = std::max(0, -y), endRow = std::min(image.height, target.height() - y);
    if (firstCol >= endCol || firstRow >= endRow) return;
    std::array<QRgb, 256> colours;
    // A table of 256 colours covers every value an index byte can take.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = qRgb(image.palette[i].red, image.palette[i].green, image.palette[i].blue);
    for (int row = firstRow; row < endRow; ++row) {
        // The pointer is offset by x so that line[col] is target column x + col. For a negative x,
        // only col ≥ -x is used.
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y + row)) + x;
        // Rows are `stride` bytes apart, which may be more than the width.
        const std::uint8_t* bits = image.bits.data() + static_cast<std::size_t>(row) * image.stride;
        for (int col = firstCol; col < endCol; ++col) line[col] = colours[bits[col]];
    }
}

int Canvas::TextWidth(std::string_view text, const FontDesc& font) {
    return FontResolver::Instance().TextWidth(font, text);
}

int Canvas::TextHeight(const FontDesc& font) { return FontResolver::Instance().TextHeight(font); }

Color Canvas::PixelAt(int x, int y) const {
    // valid() is false outside the image and on a null image; both answer black.
    if (!impl_->image.valid(x, y)) return colors::Black;
    const QRgb p = impl_->image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// True only for a non-empty path and a WritePng result that tests false.
bool Canvas::SavePng(const std::string& path) const { return !path.empty() && !WritePng(impl_->image, path); }

const QImage& Canvas::Image() const { return impl_->image; }

}  // namespace platform::gfx
