// A parameter file held in memory: little-endian values at 1-based positions that
// each call advances, as the records of a channel's settings are written and read.
//   ParamFile file;  std::int32_t pos = 1;
//   file.WriteSingle(pos, 30.0f);  file.WriteInt16(pos, 3);   // pos is now 7
//   if (!file.Save(path)) ...;     auto back = ParamFile::Load(path);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace instrument {

// Error number of a read that runs past the end of the file ("Input past end of file").
inline constexpr int kErrPastEndOfFile = 62;

class ParamFile {
public:
    ParamFile() = default;
    explicit ParamFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // nullopt when the file cannot be read.
    [[nodiscard]] static std::optional<ParamFile> Load(const std::filesystem::path& file);
    // Replaces the file as a whole: the bytes go to a temporary file beside it, which is
    // flushed to disk and renamed over it, so a failed or interrupted save leaves the old
    // file as it was. False when it cannot be written. `afterChunk` (for tests) runs
    // after each chunk written with the count so far; what it throws ends the save.
    [[nodiscard]] bool Save(const std::filesystem::path& file,
                            const std::function<void(std::size_t)>& afterChunk = {}) const;

    const std::vector<std::uint8_t>& Bytes() const noexcept { return bytes_; }
    std::int32_t Size() const noexcept { return static_cast<std::int32_t>(bytes_.size()); }

    // Writes overwrite or extend; a position past the end leaves zero bytes in the gap.
    // A position below 1 is a caller error and writes nothing.
    void WriteByte(std::int32_t& position, std::uint8_t value);
    void WriteInt16(std::int32_t& position, std::int16_t value);
    void WriteInt32(std::int32_t& position, std::int32_t value);
    void WriteSingle(std::int32_t& position, float value);
    void WriteBytes(std::int32_t& position, std::span<const std::uint8_t> bytes);

    // nullopt, with the position unchanged, when the value does not lie wholly in the file.
    [[nodiscard]] std::optional<std::uint8_t> ReadByte(std::int32_t& position) const;
    [[nodiscard]] std::optional<std::int16_t> ReadInt16(std::int32_t& position) const;
    [[nodiscard]] std::optional<std::int32_t> ReadInt32(std::int32_t& position) const;
    [[nodiscard]] std::optional<float> ReadSingle(std::int32_t& position) const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadBytes(std::int32_t& position,
                                                                     std::int32_t count) const;

private:
    void Put(std::int32_t& position, const std::uint8_t* data, std::size_t count);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace instrument
