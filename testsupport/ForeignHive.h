// Hive files as another tool writes them, made by the test that needs them: hivexregedit
// merges a .reg text into an empty hive. Tests skip when the tool is not installed.
//   if (!testsupport::HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
//   ASSERT_TRUE(testsupport::WriteForeignHive(folder / "in.hive", testsupport::kSpecialHiveText, {"zeroXkey"}));
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

bool HaveHivexregedit();

// Runs a program without a shell; its stdout goes to `output` when given. The exit
// status, -1 when the program cannot be started, 128 when it did not exit.
int RunTool(const std::vector<std::string>& args, const std::filesystem::path& output = {});

// Writes `regText` (a "Windows Registry Editor Version 5.00" text, UTF-8) into a new
// hive file. Each name in `nulNames` is spelt with an 'X' where its NUL belongs; the
// tool cannot write a NUL, so the first 'X' of every such name is patched to NUL in
// the file (the names must be ASCII, which the hive stores as single bytes).
[[nodiscard]] bool WriteForeignHive(const std::filesystem::path& file, std::string_view regText,
                                    const std::vector<std::string>& nulNames = {});

// A hive as an editor of the other platform leaves it: three keys below the root, Latin-1
// letters, a character beyond Latin-1 and a NUL in names, each key with one REG_DWORD 0
// of a name like its own. Written with nulNames kSpecialNulNames.
inline constexpr std::string_view kSpecialHiveText =
    "Windows Registry Editor Version 5.00\n\n"
    "[\\abcd_\u00E4\u00F6\u00FC\u00DF]\n\"abcd_\u00E4\u00F6\u00FC\u00DF\"=dword:00000000\n\n"
    "[\\weird\u2122]\n\"symbols $\u00A3\u20A4\u20A7\u20AC\"=dword:00000000\n\n"
    "[\\zeroXkey]\n\"zeroXval\"=dword:00000000\n\n";
inline const std::vector<std::string> kSpecialNulNames = {"zeroXkey", "zeroXval"};

}  // namespace testsupport
