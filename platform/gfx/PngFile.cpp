#include "platform/gfx/PngFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string_view>

#include "platform/fs/SaveTemp.h"

namespace platform::gfx {

std::error_code WritePng(const QImage& image, const std::filesystem::path& file) {
    // Qt's image writer does not tell a failed write from a good one; in memory it cannot fail so.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::make_error_code(std::errc::invalid_argument);
    return platform::fs::WriteWholeFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace platform::gfx
