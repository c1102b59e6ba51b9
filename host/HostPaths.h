// What the host programs check of a folder or a number the user gives them before
// any of it is used, so that a bad one ends the run with a message, not an abort.
//   if (const auto why = host::PrepareFolder(folder)) { std::cerr << *why; return 1; }
//   const auto seconds = host::ParseSeconds(text, 3600);  // nullopt: not a number in range
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Creates `folder` and any missing parents; nullopt when it is a folder now, else why not,
// naming the path ("... is a file, not a folder", "cannot create ...: Permission denied").
[[nodiscard]] std::optional<std::string> PrepareFolder(const std::filesystem::path& folder);

// A folder the registry store may use: not empty, and a folder or creatable as one.
[[nodiscard]] std::optional<std::string> CheckStoreFolder(const std::filesystem::path& folder);

// The whole of `text` as a finite number above 0 and at most `max`; nullopt otherwise
// ("2xyz", "-1", "nan", "inf", "").
[[nodiscard]] std::optional<double> ParseSeconds(std::string_view text, double max);

}  // namespace host
