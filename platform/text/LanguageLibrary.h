// Language libraries: data-only string tables under text numbers, loaded from a
// file and referred to by a 32-bit module handle (0 = none), like the platform's
// resource-only libraries. A language library is never code.
//   uint32_t h = LoadLanguageLibrary(path);   // 0 when missing or unreadable
//   auto t = LoadLibraryString(h, 113);       // nullopt when the table lacks it
//   FreeLanguageLibrary(h);
//
// File format (the file keeps the name the library look-up expects, e.g. "...dll"):
//   - UTF-8 text (a leading byte-order mark is skipped), lines end in LF or CR LF;
//   - blank lines and lines whose first non-blank character is '#' are comments;
//   - the first other line is the signature `LANGUAGE-LIBRARY 1`;
//   - every further line is `<number> "<text>"`: a decimal number 0..2147483647, blanks,
//     the text in double quotes with the escapes \" \\ \n \r \t, then optional blanks;
//     raw control characters other than tab are not allowed inside the quotes;
//   - each number appears once; a text longer than 254 characters is cut to 254.
//   # Example
//   LANGUAGE-LIBRARY 1
//   113 "Achtung!"
//   201 "Gespeicherte Daten teilweise beschädigt!"
//   285 "Zeile eins\nZeile \"zwei\""
// Any fault (unreadable file, bad UTF-8, missing signature, malformed or duplicate line)
// rejects the whole file: LoadLanguageLibrary answers 0 and never half-loads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

std::uint32_t LoadLanguageLibrary(const std::filesystem::path& file);
void FreeLanguageLibrary(std::uint32_t handle);
// The file a handle was loaded from (empty for an unknown handle).
std::filesystem::path LanguageLibraryPath(std::uint32_t handle);
// Text of `id` in UTF-8; nullopt for an unknown handle, a missing number or an empty text.
std::optional<std::string> LoadLibraryString(std::uint32_t handle, std::int32_t id);

// The outcome of reading a language library without loading it: its texts, or the
// first fault with its line (1-based; 0 for the file as a whole).
struct LanguageTable {
    std::map<std::int32_t, std::string> texts;
    std::optional<std::string> error;
    int errorLine = 0;
};
[[nodiscard]] LanguageTable ParseLanguageTable(std::string_view content);
[[nodiscard]] LanguageTable ReadLanguageTable(const std::filesystem::path& file);

}  // namespace platform::text
