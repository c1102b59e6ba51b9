// Scratch files for readers that take only a path: one folder per process (in memory
// where /dev/shm exists), removed at exit, and files in it that go with their owner, so
// no input leaves anything behind for the next.
//   fuzz::ScratchFile file(data, size, "scan.fmp");
//   auto loaded = LoadMapScanFile(file.Path(), Mode08::No);
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// Created at the first call.
const std::filesystem::path& ScratchFolder();

class ScratchFile {
public:
    // Aborts when the bytes cannot be written: a run that fed nothing to the reader
    // must not pass as clean.
    ScratchFile(const std::uint8_t* data, std::size_t size, const std::string& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `size` bytes to `path`, replacing it; aborts on failure.
void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
