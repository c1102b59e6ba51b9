#include "host/HostPaths.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/base/SystemReason.h"
#include "platform/fs/SaveTemp.h"

namespace host {
namespace {

std::string Reason(int error) { return platform::SystemReason(error); }

// Why this process may not make entries in the existing folder `folder`; nullopt when it
// may. Asks the system rather than reading permission bits, so that a read-only file
// system refuses even the superuser, as its writes would.
std::optional<std::string> WriteRefused(const std::filesystem::path& folder) {
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return std::nullopt;
    return Reason(errno);
}

}  // namespace

std::optional<std::string> CheckFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return std::string("an empty path is no folder");
    // "a/b/" is the folder "a/b".
    const std::filesystem::path target =
        folder.has_filename() || !folder.has_relative_path() ? folder : folder.parent_path();
    const std::string cannotCreate = "cannot create " + folder.string() + ": ";
    // The nearest part of the path that exists decides: the folder itself, to write in,
    // or the parent the rest is made in.
    std::filesystem::path part = target;
    std::filesystem::file_status status;
    for (;;) {
        std::error_code ec;
        status = std::filesystem::status(part, ec);
        if (std::filesystem::exists(status)) break;
        // A part that cannot be looked at (a parent without search permission), or a name
        // too long to be one, which no create can make.
        if (status.type() != std::filesystem::file_type::not_found) {
            const bool exists = part == target && ec != std::errc::filename_too_long;
            return (exists ? "cannot write to " + folder.string() + ": " : cannotCreate) + platform::SystemReason(ec);
        }
        std::filesystem::path parent = part.parent_path();
        if (parent.empty()) parent = ".";
        if (parent == part) return cannotCreate + platform::SystemReason(ec);
        part = std::move(parent);
    }
    if (!std::filesystem::is_directory(status)) {
        return part == target ? folder.string() + " is a file, not a folder"
                              : cannotCreate + part.string() + " is a file, not a folder";
    }
    if (const auto why = WriteRefused(part))
        return (part == target ? "cannot write to " + folder.string() + ": " : cannotCreate) + *why;
    return std::nullopt;
}

std::optional<std::string> PrepareFolder(const std::filesystem::path& folder) {
    if (auto why = CheckFolder(folder)) return why;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + platform::SystemReason(ec);
    // A save killed in an earlier run left its temporary file here.
    platform::fs::RemoveLeftoverTemps(folder);
    return std::nullopt;
}

std::optional<std::string> CheckFile(const std::filesystem::path& file) {
    if (file.empty()) return std::string("an empty path is no file");
    const std::string cannotWrite = "cannot write to " + file.string() + ": ";
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) return file.string() + " is a folder, not a file";
    if (std::filesystem::exists(status)) {
        if (::access(file.c_str(), W_OK) != 0) return cannotWrite + Reason(errno);
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::not_found) return cannotWrite + platform::SystemReason(ec);
    // The file is made in its folder, which the program does not make.
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const auto folderStatus = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(folderStatus) && !std::filesystem::is_directory(folderStatus))
        return cannotWrite + Reason(ENOTDIR);
    if (const auto why = WriteRefused(folder)) return cannotWrite + *why;
    return std::nullopt;
}

std::optional<std::string> CheckStoreFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return std::string("--registry needs a folder, not an empty path");
    if (auto why = CheckFolder(folder)) return "--registry: " + *why;
    return std::nullopt;
}

std::filesystem::path ResultsFolder(const std::filesystem::path& driveC) {
    return driveC / "ORVEX 2007 Results" / "Tesvin Pulser Receiver";
}

std::optional<std::string> CheckResultsFolder(const std::filesystem::path& driveC) {
    std::error_code ec;
    const auto status = std::filesystem::status(driveC, ec);
    if (driveC.empty() || !std::filesystem::exists(status))
        return "cannot create " + ResultsFolder(driveC).string() + ": " + driveC.string() + ": " +
               Reason(ec ? ec.value() : ENOENT);
    return CheckFolder(ResultsFolder(driveC));
}

std::optional<double> ParseSeconds(std::string_view text, double max) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    if (value <= 0 || value > max) return std::nullopt;
    return value;
}

}  // namespace host
