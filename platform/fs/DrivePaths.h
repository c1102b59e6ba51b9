// Windows drive-letter paths ("C:\ORVEX 2007 Results\x.par") mapped into a root folder
// per drive. C: defaults to the user's home; other drives exist once a root is set.
//   SetDriveRoot('C', testDir);
//   auto p = MapWindowsPath("C:\\Results\\x.par");   // testDir/Results/x.par
//   MapWindowsPath("C:\\..\\etc\\passwd");            // nullopt: climbs above the root
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform::fs {

// Sets the root folder of drive `letter` (either case); an empty path restores the
// default (the home folder for C:, none for the others).
void SetDriveRoot(char letter, std::filesystem::path root);
// The root folder of a drive; nullopt for a drive without one.
std::optional<std::filesystem::path> DriveRoot(char letter);

// Maps an absolute drive path (backslashes or slashes) below its drive root. Empty and
// "." components are dropped and ".." goes up one level. Answers nullopt for anything
// that is not "<letter>:" followed by a separator or nothing (relative, drive-relative,
// rooted without a drive, UNC), for a ".." above the drive root, a NUL character or a
// drive without a root. The check is on the text: links inside the root are followed.
std::optional<std::filesystem::path> MapWindowsPath(std::string_view windowsPath);

}  // namespace platform::fs
