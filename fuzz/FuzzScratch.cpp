/*
 * Gives each process one scratch folder, under /dev/shm when that is a writable directory and
 * otherwise under the system's temporary folder. The folder is made at the first call of
 * ScratchFolder and removed when the static holding it is destroyed at exit. ScratchFile writes
 * its bytes there under the given name through WriteBytes and removes the file when it goes.
 */
#include "fuzz/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fuzz {

namespace {

std::filesystem::path Base() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

struct Folder {
    std::filesystem::path path;
    // The process id in the name keeps concurrent processes out of each other's folders.
    Folder() : path(Base() / ("orvex-fuzz-" + std::to_string(::getpid()))) {
        std::error_code ec;
        // A folder left by an earlier process with the same id is cleared first, because
        // create_directories returns false for a folder that already exists, and that would abort.
        std::filesystem::remove_all(path, ec);
        if (!std::filesystem::create_directories(path, ec)) {
            std::fprintf(stderr, "fuzz: cannot create %s\n", path.c_str());
            std::abort();
        }
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const Folder folder;
    return folder.path;
}

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing before the check makes a failed flush count as a failed write.
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

ScratchFile::ScratchFile(const std::uint8_t* data, std::size_t size, const std::string& name)
    : path_(ScratchFolder() / name) {
    WriteBytes(path_, data, size);
}

ScratchFile::~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

}  // namespace fuzz
