/*
 * Implements the in-memory parameter file. Load first clears dead saves' temporaries from the
 * file's folder, then reads the whole file into bytes. Save streams the bytes in chunks through a
 * temporary file that it commits as synced. The typed writers encode little-endian values through
 * Put, which grows the buffer with zeros. The typed readers go through ReadAt, which advances the
 * caller's 1-based position only when the reader returns a value.
 */
#include "instrument/ParamFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/LittleEndian.h"
#include "platform/fs/SaveTemp.h"

#include <unistd.h>

namespace instrument {

namespace {

// Runs `read` on a reader at the 1-based `position` and, when it answers, moves the
// position past what it read.
template <class Read>
auto ReadAt(const std::vector<std::uint8_t>& bytes, std::int32_t& position, Read read)
    -> decltype(read(std::declval<platform::LittleEndianReader&>())) {
    // A position of 0 or below would wrap to a huge offset after the subtraction, so it reads
    // nothing and leaves the position as it was.
    if (position < 1) return std::nullopt;
    platform::LittleEndianReader reader(bytes, static_cast<std::size_t>(position) - 1);
    auto value = read(reader);
    // The reader counts from 0, so the position is one more than its offset: an Int16 read from
    // position 13 starts at offset 12, ends at offset 14 and sets position 15.
    if (value) position = static_cast<std::int32_t>(reader.Position() + 1);
    return value;
}

}  // namespace

std::optional<ParamFile> ParamFile::Load(const std::filesystem::path& file) {
    platform::fs::RemoveLeftoverTemps(file.parent_path());  // opening from a folder clears dead saves' files
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that went bad during the copy answers nullopt rather than a partial file.
    if (in.bad()) return std::nullopt;
    return ParamFile(std::move(bytes));
}

// The temporary file goes, whatever ends the write, unless it was renamed into place.
bool ParamFile::Save(const std::filesystem::path& file, const std::function<void(std::size_t)>& afterChunk) const {
    constexpr std::size_t kChunk = 64 * 1024;
    platform::fs::SaveTemp temp(file);
    if (!temp.IsOpen()) return false;
    std::size_t done = 0;
    while (done < bytes_.size()) {
        // With 300 KiB of bytes this writes four 64 KiB chunks and one of 44 KiB, and afterChunk
        // sees 65536, 131072, 196608, 262144 and 307200.
        const std::size_t n = std::min(kChunk, bytes_.size() - done);
        if (!temp.Write(bytes_.data() + done, n)) return false;
        done += n;
        if (afterChunk) afterChunk(done);
    }
    return temp.Commit(platform::fs::SaveTemp::Durability::Synced);
}

void ParamFile::Put(std::int32_t& position, const std::uint8_t* data, std::size_t count) {
    if (position < 1) return;
    const std::size_t at = static_cast<std::size_t>(position) - 1;
    // Writing 2 bytes at position 13 into an empty file resizes it to 14 bytes, leaving offsets 0
    // to 11 as zeros.
    if (bytes_.size() < at + count) bytes_.resize(at + count, 0);
    // The guard skips memcpy for an empty span, whose data pointer may be null.
    if (count > 0) std::memcpy(bytes_.data() + at, data, count);
    position += static_cast<std::int32_t>(count);
}

void ParamFile::WriteByte(std::int32_t& position, std::uint8_t value) { Put(position, &value, 1); }

void ParamFile::WriteInt16(std::int32_t& position, std::int16_t value) {
    std::uint8_t b[2];
    platform::PutLe(b, value);
    Put(position, b, sizeof b);
}

void ParamFile::WriteInt32(std::int32_t& position, std::int32_t value) {
    std::uint8_t b[4];
    platform::PutLe(b, value);
    Put(position, b, sizeof b);
}

void ParamFile::WriteSingle(std::int32_t& position, float value) {
    std::uint8_t b[4];
    platform::PutLeSingle(b, value);
    Put(position, b, sizeof b);
}

void ParamFile::WriteBytes(std::int32_t& position, std::span<const std::uint8_t> bytes) {
    Put(position, bytes.data(), bytes.size());
}

std::optional<std::uint8_t> ParamFile::ReadByte(std::int32_t& position) const {
    return ReadAt(bytes_, position, [](platform::LittleEndianReader& in) { return in.U8(); });
}

std::optional<std::int16_t> ParamFile::ReadInt16(std::int32_t& position) const {
    return ReadAt(bytes_, position, [](platform::LittleEndianReader& in) { return in.I16(); });
}

std::optional<std::int32_t> ParamFile::ReadInt32(std::int32_t& position) const {
    return ReadAt(bytes_, position, [](platform::LittleEndianReader& in) { return in.I32(); });
}

std::optional<float> ParamFile::ReadSingle(std::int32_t& position) const {
    return ReadAt(bytes_, position, [](platform::LittleEndianReader& in) { return in.Single(); });
}

std::optional<std::vector<std::uint8_t>> ParamFile::ReadBytes(std::int32_t& position, std::int32_t count) const {
    // A negative count would turn into a huge size after the cast.
    if (count < 0) return std::nullopt;
    const auto bytes = ReadAt(bytes_, position, [count](platform::LittleEndianReader& in) {
        return in.Bytes(static_cast<std::size_t>(count));
    });
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace instrument
