// How the host programs write their pictures and tell a write that failed: the file and
// the system's reason, in the form of their path checks ("cannot write to F: reason").
//   if (const auto why = host::WritePicture(*window, file)) std::cerr << "orvex-demo: --png: " << *why << "\n";
//   if (!saved) std::cerr << "orvex-demo: --scans: " << host::WriteFailure(file) << "\n";
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace host {

// Writes what `widget` shows as the PNG file `file`; nullopt when it did, else why not.
[[nodiscard]] std::optional<std::string> WritePicture(QWidget& widget, const std::filesystem::path& file);

// Why the last save on this thread failed, "cannot write to <file>: <reason>", and forgets
// it; "cannot write to `file`" alone when no save said why.
[[nodiscard]] std::string WriteFailure(const std::filesystem::path& file);

}  // namespace host
