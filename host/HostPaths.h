// What the host programs check of a folder, a file or a number the user gives them
// before any of it is used, so that a bad one ends the run with a message, not an abort,
// and before anything is written, so that a refused run leaves nothing behind.
//   if (const auto why = host::CheckFolder(folder)) { std::cerr << *why; return 1; }
//   if (const auto why = host::PrepareFolder(folder)) { std::cerr << *why; return 1; }
//   const auto seconds = host::ParseSeconds(text, 3600);  // nullopt: not a number in range
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Whether the program may make `folder` (and any missing parents) and write in it; writes
// nothing. nullopt when it may, else why not, naming the path and the system's reason
// ("... is a file, not a folder", "cannot create ...: Permission denied", "cannot write
// to ...: Read-only file system").
[[nodiscard]] std::optional<std::string> CheckFolder(const std::filesystem::path& folder);

// CheckFolder, then creates `folder` and any missing parents and removes what saves killed
// in an earlier run left in it; nullopt when it is a folder now, else why not (a failed
// create with its own reason).
[[nodiscard]] std::optional<std::string> PrepareFolder(const std::filesystem::path& folder);

// Whether the program may write `file`: its folder exists and may be written in, and the
// file, where it exists, is no folder and may be written. Writes nothing.
[[nodiscard]] std::optional<std::string> CheckFile(const std::filesystem::path& file);

// A folder the registry store may use: not empty, and a folder that may be written in or
// that may be made. Writes nothing: the store makes its folder when it first writes.
[[nodiscard]] std::optional<std::string> CheckStoreFolder(const std::filesystem::path& folder);

// The results folder the report and the instrument's window write in, under the folder
// that stands for drive C:.
[[nodiscard]] std::filesystem::path ResultsFolder(const std::filesystem::path& driveC);

// Whether the results folder may be made in `driveC`, a folder the program does not make
// (the home folder): nullopt when it may, else why not.
[[nodiscard]] std::optional<std::string> CheckResultsFolder(const std::filesystem::path& driveC);

// The whole of `text` as a finite number above 0 and at most `max`; nullopt otherwise
// ("2xyz", "-1", "nan", "inf", "").
[[nodiscard]] std::optional<double> ParseSeconds(std::string_view text, double max);

}  // namespace host
