#include "host/HostWrites.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/base/SystemReason.h"
#include "platform/fs/SaveTemp.h"
#include "platform/gfx/PngFile.h"

namespace host {

std::optional<std::string> WritePicture(QWidget& widget, const std::filesystem::path& file) {
    if (const auto why = platform::gfx::WritePng(widget.grab().toImage(), file)) {
        (void)platform::fs::TakeWriteFailure();  // told here
        return "cannot write to " + file.string() + ": " + platform::SystemReason(why);
    }
    return std::nullopt;
}

std::string WriteFailure(const std::filesystem::path& file) {
    if (const auto failure = platform::fs::TakeWriteFailure()) return failure->Text();
    // Without a recorded failure, only the path is given.
    return "cannot write to " + file.string();
}

}  // namespace host
