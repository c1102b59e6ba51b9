#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <utility>

#include <QImage>
#include <QPainter>

#include "platform/gfx/FontResolver.h"
#include "platform/gfx/PngFile.h"
#include "platform/gfx/QtColor.h"

namespace platform::gfx {

namespace {

QImage MakeImage(int width, int height, Color fill) {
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
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

int Canvas::Width() const { return impl_->image.width(); }
int Canvas::Height() const { return impl_->image.height(); }

void Canvas::Resize(int width, int height, Color fill) {
    if (width == Width() && height == Height()) return;
    QImage resized = MakeImage(width, height, fill);
    if (!resized.isNull() && !impl_->image.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, impl_->image);
    }
    impl_->image = std::move(resized);
}

void Canvas::Fill(Color color) { impl_->image.fill(ToQRgb(color)); }

void Canvas::FillBox(int x1, int y1, int x2, int y2, Color color) {
    const QRect box = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                          .intersected(impl_->image.rect());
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
        painter.rotate(-90);
        painter.drawText(QPoint(0, fonts.Ascent(font)), fonts.DrawableText(font, text));
    }
    return fonts.TextWidth(font, text);
}

void Canvas::DrawImage(int x, int y, const IndexedImage& image) {
    QImage& target = impl_->image;
    for (int row = 0; row < image.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.height()) continue;
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int col = 0; col < image.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width()) continue;
            const PaletteEntry& e = image.palette[image.bits[static_cast<std::size_t>(row) * image.stride + col]];
            line[tx] = qRgb(e.red, e.green, e.blue);
        }
    }
}

int Canvas::TextWidth(std::string_view text, const FontDesc& font) {
    return FontResolver::Instance().TextWidth(font, text);
}

int Canvas::TextHeight(const FontDesc& font) { return FontResolver::Instance().TextHeight(font); }

Color Canvas::PixelAt(int x, int y) const {
    if (!impl_->image.valid(x, y)) return colors::Black;
    const QRgb p = impl_->image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

bool Canvas::SavePng(const std::string& path) const { return !path.empty() && !WritePng(impl_->image, path); }

const QImage& Canvas::Image() const { return impl_->image; }

}  // namespace platform::gfx
