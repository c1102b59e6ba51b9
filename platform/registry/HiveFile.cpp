#include "platform/registry/HiveFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <hivex.h>
#include <string_view>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "platform/base/LittleEndian.h"
#include "platform/fs/SaveTemp.h"
#include "platform/registry/EmptyHive.h"

namespace platform::registry {

namespace {

constexpr std::uint32_t kSzType = 1;

// libhivex carries a value's type in its enum, which holds 0..15 in C++; the file holds
// any 32-bit number. The type goes through the enum's bytes, never as an enum value.
using HiveTypeBits = std::underlying_type_t<hive_type>;
static_assert(sizeof(HiveTypeBits) == sizeof(std::uint32_t));

std::uint32_t TypeNumber(const hive_type& type) {
    HiveTypeBits bits{};
    std::memcpy(&bits, &type, sizeof bits);
    return static_cast<std::uint32_t>(bits);
}

void SetTypeNumber(hive_type& type, std::uint32_t number) {
    const auto bits = static_cast<HiveTypeBits>(number);
    std::memcpy(&type, &bits, sizeof bits);
}

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <typename T>
using Malloced = std::unique_ptr<T, FreeDeleter>;

struct HiveCloser {
    void operator()(hive_h* h) const noexcept { hivex_close(h); }
};
using HivePtr = std::unique_ptr<hive_h, HiveCloser>;

// Windows-1252 0x80..0x9F; the five unassigned codes map to the C1 controls, as
// Windows converts them, so every byte survives the round trip.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The store holds REG_SZ data as ANSI bytes (what the system writes); a hive holds
// it as UTF-16LE, as Windows does.
std::vector<std::uint8_t> AnsiToUtf16(const std::vector<std::uint8_t>& ansi) {
    std::vector<std::uint8_t> out;
    out.reserve(ansi.size() * 2);
    for (std::uint8_t b : ansi) {
        const char16_t unit = (b >= 0x80 && b < 0xA0) ? kAnsiHigh[b - 0x80] : b;
        platform::AppendLe16(out, unit);
    }
    return out;
}

// A character without a code in the code page becomes '?'; a dangling odd byte is dropped.
std::vector<std::uint8_t> Utf16ToAnsi(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = platform::GetLe16(data + i);
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            out.push_back(static_cast<std::uint8_t>(unit));
            continue;
        }
        std::uint8_t b = '?';
        for (int k = 0; k < 32; ++k) {
            if (kAnsiHigh[k] == unit) b = static_cast<std::uint8_t>(0x80 + k);
        }
        // A surrogate pair is one character.
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 3 < size && (data[i + 3] & 0xFC) == 0xDC;
        if (pair) i += 2;
        out.push_back(b);
    }
    return out;
}

// hivex hands names out recoded to UTF-8, NUL-terminated but possibly holding NULs.
[[nodiscard]] bool TakeName(char* raw, std::size_t len, std::string& out) {
    Malloced<char> owned(raw);
    if (!owned) return false;
    out.assign(owned.get(), len);
    return true;
}

class TreeReader {
public:
    explicit TreeReader(hive_h* h) : h_(h) {}

    [[nodiscard]] bool ReadNode(hive_node_h node, KeyNode& into, int depth) {
        if (!ReadValues(node, into)) return false;
        Malloced<hive_node_h> children(hivex_node_children(h_, node));
        if (!children) return false;
        for (const hive_node_h* c = children.get(); *c != 0; ++c) {
            // A key reached twice (a loop or a shared list in a damaged file) ends the read.
            if (depth + 1 > kMaxDepth || !seen_.insert(*c).second) return false;
            errno = 0;
            const std::size_t len = hivex_node_name_len(h_, *c);
            if (errno != 0) return false;
            std::string name;
            if (!TakeName(hivex_node_name(h_, *c), len, name) || name.empty()) return false;
            auto child = std::make_shared<KeyNode>(std::move(name));
            if (!ReadNode(*c, *child, depth + 1)) return false;
            into.AddChild(std::move(child));  // a second key of an equal name is dropped
        }
        return true;
    }

private:
    [[nodiscard]] bool ReadValues(hive_node_h node, KeyNode& into) {
        Malloced<hive_value_h> values(hivex_node_values(h_, node));
        if (!values) return false;
        for (const hive_value_h* v = values.get(); *v != 0; ++v) {
            errno = 0;
            const std::size_t nameLen = hivex_value_key_len(h_, *v);
            if (errno != 0) return false;
            RegValue value;
            if (!TakeName(hivex_value_key(h_, *v), nameLen, value.name)) return false;
            hive_type type{};
            std::size_t size = 0;
            errno = 0;
            Malloced<char> data(hivex_value_value(h_, *v, &type, &size));
            if (!data && (errno != 0 || size != 0)) return false;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
            value.type = TypeNumber(type);
            if (value.type == kSzType) {
                value.data = Utf16ToAnsi(bytes, size);
            } else if (size > 0) {
                value.data.assign(bytes, bytes + size);
            }
            if (into.FindValue(value.name) == nullptr) into.SetValue(std::move(value));
        }
        return true;
    }

    hive_h* h_;
    std::unordered_set<hive_node_h> seen_;
};

bool Skipped(const KeyNode& child, HiveFile::LoadedHives loaded) {
    return loaded == HiveFile::LoadedHives::Skip && child.GetKind() == KeyNode::Kind::LoadedHive;
}

// hivex takes names as C strings.
bool NamesStorable(const KeyNode& node, HiveFile::LoadedHives loaded) {
    for (const auto& v : node.Values()) {
        if (v.name.find('\0') != std::string::npos) return false;
    }
    for (const auto& child : node.Children()) {
        if (Skipped(*child, loaded)) continue;
        if (child->Name().find('\0') != std::string::npos || !NamesStorable(*child, loaded)) return false;
    }
    return true;
}

[[nodiscard]] bool WriteNode(hive_h* h, hive_node_h target, const KeyNode& node, HiveFile::LoadedHives loaded) {
    if (!node.Values().empty()) {
        std::vector<std::vector<std::uint8_t>> converted;
        converted.reserve(node.Values().size());
        std::vector<hive_set_value> set;
        static char none = 0;
        for (const auto& v : node.Values()) {
            converted.push_back(v.type == kSzType ? AnsiToUtf16(v.data) : v.data);
            auto& bytes = converted.back();
            hive_set_value& sv = set.emplace_back();
            sv.key = const_cast<char*>(v.name.c_str());
            SetTypeNumber(sv.t, v.type);
            sv.len = bytes.size();
            sv.value = bytes.empty() ? &none : reinterpret_cast<char*>(bytes.data());
        }
        if (hivex_node_set_values(h, target, set.size(), set.data(), 0) != 0) return false;
    }
    for (const auto& child : node.Children()) {
        if (Skipped(*child, loaded)) continue;
        const hive_node_h added = hivex_node_add_child(h, target, child->Name().c_str());
        if (added == 0 || !WriteNode(h, added, *child, loaded)) return false;
    }
    return true;
}

}  // namespace

RegStatus HiveFile::Read(const std::filesystem::path& file, std::string topName, KeyNode::Kind topKind,
                         std::shared_ptr<KeyNode>& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::filesystem::exists(file, ec) ? RegStatus::BadHive : RegStatus::NotFound;
    }
    HivePtr h(hivex_open(file.c_str(), 0));
    if (!h) return RegStatus::BadHive;
    const hive_node_h root = hivex_root(h.get());
    if (root == 0) return RegStatus::BadHive;
    auto top = std::make_shared<KeyNode>(std::move(topName), topKind);
    TreeReader reader(h.get());
    if (!reader.ReadNode(root, *top, 0)) return RegStatus::BadHive;
    out = std::move(top);
    return RegStatus::Success;
}

RegStatus HiveFile::Write(const KeyNode& top, const std::filesystem::path& file, LoadedHives loaded,
                          Durability durability) {
    if (!NamesStorable(top, loaded)) return RegStatus::InvalidParameter;
    platform::fs::SaveTemp temp(file, 0600);
    const std::vector<std::uint8_t>& empty = EmptyHive();
    if (!temp.Write(empty.data(), empty.size())) return RegStatus::WriteFailed;

    const auto failed = [&temp] {
        (void)temp.Fail(errno);  // hivex leaves the system's reason in errno
        return RegStatus::WriteFailed;
    };
    {
        HivePtr h(hivex_open(temp.Path().c_str(), HIVEX_OPEN_WRITE));
        if (!h) return failed();
        const hive_node_h root = hivex_root(h.get());
        if (root == 0 || !WriteNode(h.get(), root, top, loaded)) return failed();
        // hivex writes the whole file anew and reports a write or close that fails.
        if (hivex_commit(h.get(), nullptr, 0) != 0) return failed();
    }
    // Synced, the data is on disk before the name points at it, or a crash could leave
    // an empty file under the real name.
    using platform::fs::SaveTemp;
    const bool committed = temp.Commit(durability == Durability::Synced ? SaveTemp::Durability::Synced : SaveTemp::Durability::Unsynced);
    return committed ? RegStatus::Success : RegStatus::WriteFailed;
}

}  // namespace platform::registry
