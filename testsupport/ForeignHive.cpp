/*
 * Builds hive files with the hivexregedit tool. WriteForeignHive first writes the bytes of an
 * empty hive to `file` and the .reg text beside it as `file` plus ".reg". RunTool then has the
 * tool merge the text into the hive, and the text file is deleted. When NUL names are asked for,
 * the merged hive is read back whole, one byte per name is changed, and the file is rewritten.
 * HaveHivexregedit lets a test check that the tool is on PATH before any of this.
 */
#include "testsupport/ForeignHive.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry/EmptyHive.h"

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

// Looks for an executable named hivexregedit in each non-empty PATH entry; an unset PATH yields no
// entries and so false.
bool HaveHivexregedit() {
    std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        if (!dir.empty() && access((fs::path(dir) / "hivexregedit").c_str(), X_OK) == 0) return true;
    }
    return false;
}

int RunTool(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        // The child's descriptor 1 is opened on `output`, truncated, only when a path is given;
        // otherwise it keeps this process's stdout.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child that did not exit normally, such as one ended by a signal, reports 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool WriteForeignHive(const fs::path& file, std::string_view regText, const std::vector<std::string>& nulNames) {
    const std::vector<std::uint8_t> empty = platform::registry::EmptyHive();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(empty.data()), static_cast<std::streamsize>(empty.size()));
        if (!out) return false;
    }
    const fs::path reg = fs::path(file).concat(".reg");
    {
        std::ofstream out(reg, std::ios::binary | std::ios::trunc);
        out << regText;
        if (!out) return false;
    }
    const int rc = RunTool({"hivexregedit", "--merge", file.string(), reg.string()});
    fs::remove(reg);
    if (rc != 0) return false;
    if (nulNames.empty()) return true;

    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const std::string& name : nulNames) {
        const std::size_t at = bytes.find(name);
        const std::size_t x = name.find('X');
        if (at == std::string::npos || x == std::string::npos) return false;
        // For "zeroXkey", 'X' is at offset 5, so the byte 5 past the name's first occurrence in
        // the file becomes NUL; a name absent from the file fails the whole write.
        bytes[at + x] = '\0';
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace testsupport
