// Language libraries: data-only string tables under text numbers, loaded from a
// file and referred to by a 32-bit module handle (0 = none), like the platform's
// resource-only libraries. A language library is never code.
//   uint32_t h = LoadLanguageLibrary(path);   // 0 when missing or unreadable
//   auto t = LoadLibraryString(h, 113);       // nullopt when the table lacks it
//   FreeLanguageLibrary(h);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::text {

std::uint32_t LoadLanguageLibrary(const std::filesystem::path& file);
void FreeLanguageLibrary(std::uint32_t handle);
// The file a handle was loaded from (empty for an unknown handle).
std::filesystem::path LanguageLibraryPath(std::uint32_t handle);
// Text of `id` in UTF-8; nullopt for an unknown handle, a missing number or an empty text.
std::optional<std::string> LoadLibraryString(std::uint32_t handle, std::int32_t id);

}  // namespace platform::text
