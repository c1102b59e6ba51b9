// The installation's system folder (where language libraries and other shared files
// live) and the temporary folder; both settable, so tests point them at their own.
//   auto tolq = GetSystemFolder() / "Tolq";
//   SetSystemFolder(testDir);  ...  SetSystemFolder({});  // back to the default
#pragma once

#include <filesystem>

namespace platform::fs {

// Default: the folder "system" beside the library (or program) this code is built into.
// The path carries no guaranteed trailing separator.
std::filesystem::path GetSystemFolder();
// An empty path restores the default.
void SetSystemFolder(std::filesystem::path folder);

// The folder of the library (or program) this code is built into, where the library's
// own data folders (such as "DGS") lie. An empty path restores the default.
std::filesystem::path GetLibraryFolder();
void SetLibraryFolder(std::filesystem::path folder);

// Default: the system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path GetTempFolder();
// An empty path restores the default.
void SetTempFolder(std::filesystem::path folder);

}  // namespace platform::fs
