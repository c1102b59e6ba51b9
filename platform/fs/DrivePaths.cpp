/*
 * Maps Windows drive paths onto folders. A table of 26 roots, one per letter and guarded by a
 * mutex, holds the roots set by SetDriveRoot; DriveRoot falls back to the home folder for C: only.
 * MapWindowsPath checks the drive prefix, splits the rest on either separator, resolves "." and
 * ".." in the text and appends what remains to the root.
 */
#include "platform/fs/DrivePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace platform::fs {

namespace {

struct Drives {
    std::mutex mutex;
    std::array<std::filesystem::path, 26> roots;  // guarded by mutex; empty: default
};

Drives& State() {
    static Drives drives;
    return drives;
}

std::optional<int> DriveIndex(char letter) {
    // Either case gives one index: 'c' and 'C' both give 2.
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return std::nullopt;
}

std::optional<std::filesystem::path> HomeFolder() {
    // HOME counts only when absolute; otherwise the password entry's folder, under the same rule.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return std::nullopt;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void SetDriveRoot(char letter, std::filesystem::path root) {
    const auto index = DriveIndex(letter);
    if (!index) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.roots[*index] = std::move(root);
}

std::optional<std::filesystem::path> DriveRoot(char letter) {
    const auto index = DriveIndex(letter);
    if (!index) return std::nullopt;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.roots[*index].empty()) return s.roots[*index];
    }
    // Index 2 is drive C, the only drive with a default.
    if (*index == 'C' - 'A') return HomeFolder();
    return std::nullopt;
}

std::optional<std::filesystem::path> MapWindowsPath(std::string_view path) {
    // "C:" alone passes and maps to the drive root itself.
    if (path.size() < 2 || path[1] != ':' || !DriveIndex(path[0])) return std::nullopt;
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    if (path.size() > 2 && !IsSeparator(path[2])) return std::nullopt;  // "C:name" is relative

    std::vector<std::string_view> parts;
    std::size_t at = 2;
    while (at < path.size()) {
        while (at < path.size() && IsSeparator(path[at])) ++at;
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view part = path.substr(at, end - at);
        at = end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // For C:\a\..\..\x the first ".." pops "a" and the second finds nothing left, so the
            // answer is nullopt.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }

    auto result = DriveRoot(path[0]);
    if (!result) return std::nullopt;
    // For C:/a/./b\..\c the parts left are "a" and "c", giving root/a/c.
    for (const auto part : parts) *result /= std::string(part);
    return result;
}

}  // namespace platform::fs
