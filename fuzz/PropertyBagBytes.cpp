/*
 * Turns a fuzz input into a control number and a property bag, and turns a bag back into the same
 * bytes for the corpus. DecodeBag reads through a Reader that only moves forward and fails any
 * read that would pass the end; each failed read returns the bag as built so far. EncodeBag writes
 * each entry with PutLe, the mirror of Reader::Le, cutting keys at 255 bytes and texts at 65535 so
 * their lengths fit their fields.
 */
#include "fuzz/PropertyBagBytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

namespace fuzz {

namespace {

// kKinds is the count of kinds, not a kind: decoding takes the kind byte modulo it.
enum Kind : std::uint8_t { kSingle, kInt16, kInt32, kBool, kText, kKinds };

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool Take(void* out, std::size_t n) {
        // at_ never passes size_, so the subtraction cannot wrap; a short read fails and consumes
        // nothing.
        if (size_ - at_ < n) return false;
        // A zero-length take copies nothing, which keeps memcpy off a data pointer that may be
        // null when the input is empty.
        if (n > 0) std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    template <class T>
    [[nodiscard]] bool Le(T& v) {
        std::uint8_t b[sizeof(T)];
        if (!Take(b, sizeof b)) return false;
        std::make_unsigned_t<T> u = 0;
        // Builds the value from the last byte down, so the first byte ends lowest: bytes 34 12
        // give 0x1234.
        for (std::size_t i = sizeof b; i-- > 0;) u = static_cast<std::make_unsigned_t<T>>((u << 8) | b[i]);
        v = static_cast<T>(u);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

template <class T>
void PutLe(std::vector<std::uint8_t>& out, T v) {
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    // Low byte first: an int16 of -2 goes out as FE FF.
    for (std::size_t i = 0; i < sizeof(T); ++i, u = static_cast<std::make_unsigned_t<T>>(u >> 8)) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    }
}

}  // namespace

DecodedBag DecodeBag(const std::uint8_t* data, std::size_t size) {
    DecodedBag bag;
    Reader r(data, size);
    platform::com::ExchangeVersion version;
    // A header cut short leaves the default control and version and no entries.
    if (!r.Le(bag.control) || !r.Le(version.major) || !r.Le(version.minor)) return bag;
    bag.properties.SetVersion(version);
    for (;;) {
        std::uint8_t kind = 0;
        std::uint8_t keyLength = 0;
        std::string key;
        if (!r.Le(kind) || !r.Le(keyLength)) return bag;
        key.resize(keyLength);
        if (!r.Take(key.data(), keyLength)) return bag;
        // Every kind byte picks one of the five kinds: 7 reads as a 32-bit entry, 9 as text.
        switch (kind % kKinds) {
            case kSingle: {
                std::uint32_t bits = 0;
                if (!r.Le(bits)) return bag;
                float v = 0;
                std::memcpy(&v, &bits, sizeof v);
                bag.properties.Set(key, v);
                break;
            }
            case kInt16: {
                std::int16_t v = 0;
                if (!r.Le(v)) return bag;
                bag.properties.Set(key, v);
                break;
            }
            case kInt32: {
                std::int32_t v = 0;
                if (!r.Le(v)) return bag;
                bag.properties.Set(key, v);
                break;
            }
            case kBool: {
                std::uint8_t v = 0;
                if (!r.Le(v)) return bag;
                // Any nonzero byte reads as true.
                bag.properties.Set(key, v != 0);
                break;
            }
            default: {
                std::uint16_t n = 0;
                std::string text;
                if (!r.Le(n)) return bag;
                text.resize(n);
                if (!r.Take(text.data(), n)) return bag;
                bag.properties.Set(key, std::move(text));
                break;
            }
        }
    }
}

std::vector<std::uint8_t> EncodeBag(std::uint8_t control, const platform::com::PropertyBag& bag) {
    std::vector<std::uint8_t> out{control};
    PutLe(out, bag.Version().major);
    PutLe(out, bag.Version().minor);
    for (const std::string& key : bag.Keys()) {
        const platform::com::PropertyValue& value = *bag.Find(key);
        // The kind byte is the value's alternative index in the variant.
        out.push_back(static_cast<std::uint8_t>(value.index()));
        // A key longer than 255 bytes is written cut to its first 255, so it decodes as a
        // different key.
        const std::size_t keyLength = std::min<std::size_t>(key.size(), 255);
        out.push_back(static_cast<std::uint8_t>(keyLength));
        out.insert(out.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(keyLength));
        if (const auto* f = std::get_if<float>(&value)) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, f, sizeof bits);
            PutLe(out, bits);
        } else if (const auto* s = std::get_if<std::int16_t>(&value)) {
            PutLe(out, *s);
        } else if (const auto* l = std::get_if<std::int32_t>(&value)) {
            PutLe(out, *l);
        } else if (const auto* b = std::get_if<bool>(&value)) {
            out.push_back(*b ? 1 : 0);
        } else {
            const std::string& text = std::get<std::string>(value);
            // Text keeps at most 65535 bytes to fit its u16 length.
            const std::size_t n = std::min<std::size_t>(text.size(), 0xFFFF);
            PutLe(out, static_cast<std::uint16_t>(n));
            out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
    return out;
}

}  // namespace fuzz
