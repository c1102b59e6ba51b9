#include "instrument/ParamFile.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace instrument {

namespace {

template <typename T>
void ToLittleEndian(T value, std::uint8_t* out) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

template <typename T>
T FromLittleEndian(const std::uint8_t* in) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
    return static_cast<T>(u);
}

}  // namespace

std::optional<ParamFile> ParamFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return ParamFile(std::move(bytes));
}

bool ParamFile::Save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    out.close();
    return static_cast<bool>(out);
}

void ParamFile::Put(std::int32_t& position, const std::uint8_t* data, std::size_t count) {
    if (position < 1) return;
    const std::size_t at = static_cast<std::size_t>(position) - 1;
    if (bytes_.size() < at + count) bytes_.resize(at + count, 0);
    if (count > 0) std::memcpy(bytes_.data() + at, data, count);
    position += static_cast<std::int32_t>(count);
}

bool ParamFile::Get(std::int32_t& position, std::uint8_t* data, std::size_t count) const {
    if (position < 1) return false;
    const std::size_t at = static_cast<std::size_t>(position) - 1;
    if (at > bytes_.size() || bytes_.size() - at < count) return false;
    if (count > 0) std::memcpy(data, bytes_.data() + at, count);
    position += static_cast<std::int32_t>(count);
    return true;
}

void ParamFile::WriteByte(std::int32_t& position, std::uint8_t value) { Put(position, &value, 1); }

void ParamFile::WriteInt16(std::int32_t& position, std::int16_t value) {
    std::uint8_t b[2];
    ToLittleEndian(value, b);
    Put(position, b, sizeof b);
}

void ParamFile::WriteInt32(std::int32_t& position, std::int32_t value) {
    std::uint8_t b[4];
    ToLittleEndian(value, b);
    Put(position, b, sizeof b);
}

void ParamFile::WriteSingle(std::int32_t& position, float value) {
    WriteInt32(position, std::bit_cast<std::int32_t>(value));
}

void ParamFile::WriteBytes(std::int32_t& position, std::span<const std::uint8_t> bytes) {
    Put(position, bytes.data(), bytes.size());
}

std::optional<std::uint8_t> ParamFile::ReadByte(std::int32_t& position) const {
    std::uint8_t b;
    if (!Get(position, &b, 1)) return std::nullopt;
    return b;
}

std::optional<std::int16_t> ParamFile::ReadInt16(std::int32_t& position) const {
    std::uint8_t b[2];
    if (!Get(position, b, sizeof b)) return std::nullopt;
    return FromLittleEndian<std::int16_t>(b);
}

std::optional<std::int32_t> ParamFile::ReadInt32(std::int32_t& position) const {
    std::uint8_t b[4];
    if (!Get(position, b, sizeof b)) return std::nullopt;
    return FromLittleEndian<std::int32_t>(b);
}

std::optional<float> ParamFile::ReadSingle(std::int32_t& position) const {
    auto bits = ReadInt32(position);
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

std::optional<std::vector<std::uint8_t>> ParamFile::ReadBytes(std::int32_t& position, std::int32_t count) const {
    if (count < 0) return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    if (!Get(position, out.data(), out.size())) return std::nullopt;
    return out;
}

}  // namespace instrument
