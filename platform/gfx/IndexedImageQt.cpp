/*
 * Wraps an indexed image's pixel bytes as an 8-bit indexed QImage whose colour table follows the
 * palette.
 */
#include "platform/gfx/IndexedImageQt.h"

#include <QImage>
#include <QList>

namespace platform::gfx {

QImage ToQImage(const IndexedImage& image) {
    QImage q(image.bits.data(), image.width, image.height, image.stride, QImage::Format_Indexed8);
    QList<QRgb> colors(static_cast<qsizetype>(image.palette.size()));
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const PaletteEntry& e = image.palette[i];
        // Entry i becomes colour i, so each pixel byte shows the palette entry at that index.
        colors[static_cast<qsizetype>(i)] = qRgb(e.red, e.green, e.blue);
    }
    q.setColorTable(colors);
    return q;
}

}  // namespace platform::gfx
