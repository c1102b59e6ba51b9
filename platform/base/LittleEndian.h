// Little-endian bytes of the file and registry layouts: put and get 16-, 32- and
// 64-bit integers and singles at a place, append them to a buffer, and a bounded reader.
//   std::vector<std::uint8_t> out;  AppendLe32(out, 40);  AppendLeSingle(out, 2.5f);
//   LittleEndianReader in(out);
//   if (auto size = in.U32(); !size) ...;   // nullopt: the bytes ran out
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace platform {

// Writes the sizeof(T) bytes of an integer, lowest first.
template <class T>
    requires std::is_integral_v<T>
void PutLe(std::uint8_t* at, T value) {
    const auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

template <class T>
    requires std::is_integral_v<T>
T GetLe(const std::uint8_t* at) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | static_cast<U>(U{at[i]} << (8 * i)));
    return static_cast<T>(u);
}

inline void PutLe16(std::uint8_t* at, std::uint16_t value) { PutLe(at, value); }
inline void PutLe32(std::uint8_t* at, std::uint32_t value) { PutLe(at, value); }
inline void PutLe64(std::uint8_t* at, std::uint64_t value) { PutLe(at, value); }
inline void PutLeSingle(std::uint8_t* at, float value) { PutLe(at, std::bit_cast<std::uint32_t>(value)); }
inline std::uint16_t GetLe16(const std::uint8_t* at) { return GetLe<std::uint16_t>(at); }
inline std::uint32_t GetLe32(const std::uint8_t* at) { return GetLe<std::uint32_t>(at); }
inline float GetLeSingle(const std::uint8_t* at) { return std::bit_cast<float>(GetLe<std::uint32_t>(at)); }

template <class T>
    requires std::is_integral_v<T>
void AppendLe(std::vector<std::uint8_t>& out, T value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    PutLe(out.data() + at, value);
}

inline void AppendLe16(std::vector<std::uint8_t>& out, std::uint16_t value) { AppendLe(out, value); }
inline void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) { AppendLe(out, value); }
inline void AppendLeSingle(std::vector<std::uint8_t>& out, float value) {
    AppendLe(out, std::bit_cast<std::uint32_t>(value));
}

// Reads values one after another from bytes it does not own. A read that would run past
// the end answers nullopt, leaves the position where it was and marks the reader.
class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position) {}

    std::size_t Position() const noexcept { return position_; }
    std::size_t Remaining() const noexcept { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    // Whether any read so far ran past the end.
    bool RanPastEnd() const noexcept { return ranPastEnd_; }

    [[nodiscard]] std::optional<std::uint8_t> U8() { return Read<std::uint8_t>(); }
    [[nodiscard]] std::optional<std::int16_t> I16() { return Read<std::int16_t>(); }
    [[nodiscard]] std::optional<std::uint16_t> U16() { return Read<std::uint16_t>(); }
    [[nodiscard]] std::optional<std::int32_t> I32() { return Read<std::int32_t>(); }
    [[nodiscard]] std::optional<std::uint32_t> U32() { return Read<std::uint32_t>(); }
    [[nodiscard]] std::optional<float> Single() {
        const auto bits = Read<std::uint32_t>();
        if (!bits) return std::nullopt;
        return std::bit_cast<float>(*bits);
    }
    // The next `count` bytes, still owned by the caller's buffer.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Bytes(std::size_t count) {
        if (!Take(count)) return std::nullopt;
        return bytes_.subspan(position_ - count, count);
    }

private:
    template <class T>
    std::optional<T> Read() {
        if (!Take(sizeof(T))) return std::nullopt;
        return GetLe<T>(bytes_.data() + position_ - sizeof(T));
    }
    bool Take(std::size_t count) {
        if (Remaining() < count) {
            ranPastEnd_ = true;
            return false;
        }
        position_ += count;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
    bool ranPastEnd_ = false;
};

}  // namespace platform
