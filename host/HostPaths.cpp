#include "host/HostPaths.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace host {

std::optional<std::string> PrepareFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return std::string("an empty path is no folder");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
    // Say which part of the path stands in the way, where one does.
    for (std::filesystem::path part = folder; !part.empty() && part != part.parent_path(); part = part.parent_path()) {
        std::error_code st;
        const auto status = std::filesystem::status(part, st);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            return part == folder ? folder.string() + " is a file, not a folder"
                                  : "cannot create " + folder.string() + ": " + part.string() + " is a file, not a folder";
        }
    }
    return "cannot create " + folder.string() + ": " + (ec ? ec.message() : std::string("not a folder"));
}

std::optional<std::string> CheckStoreFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return std::string("--registry needs a folder, not an empty path");
    if (auto why = PrepareFolder(folder)) return "--registry: " + *why;
    return std::nullopt;
}

std::optional<double> ParseSeconds(std::string_view text, double max) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    if (value <= 0 || value > max) return std::nullopt;
    return value;
}

}  // namespace host
