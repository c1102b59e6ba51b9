/*
 * Wraps a registry key under the local machine root, created on construction and closed on
 * destruction, whose subkeys' string values tests write and read back. Reading asks for the size
 * first and then the bytes; writing creates the subkey as needed and always stores a closing NUL.
 */
#include "testsupport/ChannelKey.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace reg = platform::registry;

ChannelKey::ChannelKey(const std::string& path) {
    if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), path, key_) != reg::RegStatus::Success)
        throw std::runtime_error("cannot create the key " + path);
}

std::string ChannelKey::Text(const std::string& subkey, const std::string& name) const {
    reg::RegKey key;
    // A missing subkey reads as "<no key>", so tests can tell it from a missing value, which reads
    // as "".
    if (reg::RegOpenKey(key_, subkey, key) != reg::RegStatus::Success) return "<no key>";
    std::uint32_t size = 0;
    // A query with no buffer is expected to answer MoreData along with the size; any other status
    // reads as "".
    if (reg::RegQueryValue(key, name, nullptr, nullptr, size) != reg::RegStatus::MoreData) return {};
    std::vector<std::uint8_t> data(size);
    if (reg::RegQueryValue(key, name, nullptr, data.data(), size) != reg::RegStatus::Success) return {};
    // Only the size returned by the second query is used, which may be less than the first one
    // gave.
    std::string text(data.begin(), data.begin() + size);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

void ChannelKey::SetText(const std::string& subkey, const std::string& name, const std::string& text) {
    reg::RegKey key;
    if (reg::RegCreateKey(key_, subkey, key) != reg::RegStatus::Success)
        throw std::runtime_error("cannot create the subkey " + subkey);
    // The stored byte count includes the NUL: "50" is written as 3 bytes.
    const std::string bytes = text + '\0';
    if (reg::RegSetValue(key, name, reg::ValueType::Sz, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         static_cast<std::uint32_t>(bytes.size())) != reg::RegStatus::Success)
        throw std::runtime_error("cannot write " + name);
}

}  // namespace testsupport
