// A picture written as a PNG file: encoded in memory, then saved whole through a
// temporary file, so that a full disk or a lost folder gives the reason and no cut file.
//   if (const auto why = platform::gfx::WritePng(widget.grab().toImage(), file))
//       std::cerr << "cannot write to " << file << ": " << platform::SystemReason(why);
#pragma once

#include <filesystem>
#include <system_error>

class QImage;

namespace platform::gfx {

// Empty when `file` now holds the picture; else the system's reason, `file` left as it was.
[[nodiscard]] std::error_code WritePng(const QImage& image, const std::filesystem::path& file);

}  // namespace platform::gfx
