#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <utility>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

#include "platform/fs/SaveTemp.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyNode.h"

namespace platform::registry {

namespace {

constexpr int kRootCount = 3;
constexpr const char* kRootFiles[kRootCount] = {"HKLM.hive", "HKCU.hive", "HKCR.hive"};
constexpr const char* kRootNames[kRootCount] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"};
// A REG_SZ value doubles in the hive (UTF-16), and libhivex takes cells below 1,000,000 bytes.
constexpr std::uint32_t kMaxValueSize = 480 * 1024;

// The whole registry of the process. The roots live as long as the process, so a
// root handle stays valid across folder switches.
struct Store {
    std::mutex mutex;
    std::shared_ptr<KeyNode> roots[kRootCount];  // contents guarded by mutex
    std::filesystem::path folder;                // guarded by mutex
    bool loaded = false;                         // guarded by mutex
    // Write groups open and the roots changed since their file was last written.
    int groupDepth = 0;
    bool dirty[kRootCount] = {};
    // What the loads said to the user that the user interface has not taken yet.
    std::vector<std::string> notices;  // guarded by mutex
    // Handles handed out for open keys.
    std::unordered_map<std::uint32_t, std::shared_ptr<KeyNode>> handles;
    std::uint32_t lastHandle = 0;

    Store() {
        for (int i = 0; i < kRootCount; ++i) roots[i] = std::make_shared<KeyNode>(kRootNames[i], KeyNode::Kind::StoreRoot);
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

std::filesystem::path DefaultFolder() {
    // Relative XDG paths are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "orvex" / "registry";
    }
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    return home / ".local" / "share" / "orvex" / "registry";
}

// A free name beside `file` for keeping it: "<file><suffix>", then "<file><suffix>.1" and on.
std::filesystem::path AsideName(const std::filesystem::path& file, const std::string& suffix) {
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += suffix + (n == 0 ? std::string() : "." + std::to_string(n));
        if (!std::filesystem::exists(aside, ec)) return aside;
    }
    return {};
}

// Keeps an unreadable store file beside the store under a new name, so that the next
// change, which writes the root anew, cannot destroy what may still be recovered. The
// user is told, here and through TakeStoreNotices, since the settings now look lost.
void SetAside(Store& s, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    const auto aside = AsideName(file, ".unreadable");
    std::string notice = "The settings file " + file.string() + " cannot be read; ";
    if (!aside.empty() && (std::filesystem::rename(file, aside, ec), !ec)) {
        notice += "it is kept as " + aside.string() + " and the defaults are used.";
    } else {
        notice += "it could not be set aside and the defaults are used.";
    }
    std::cerr << "registry: " << notice << "\n";
    s.notices.push_back(std::move(notice));
}

std::string Printable(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '\0') out += "\\0"; else out += c;
    }
    return out;
}

// Drops the keys and values below `node` whose names hold a NUL: hivex takes names as C
// strings, so such a name would make every later write of the root fail.
void DropUnwritableNames(KeyNode& node, const std::string& path, std::vector<std::string>& dropped) {
    std::vector<std::string> values;
    for (const auto& v : node.Values()) {
        if (v.name.find('\0') != std::string::npos) values.push_back(v.name);
    }
    for (const auto& name : values) {
        dropped.push_back("value \"" + Printable(name) + "\" of " + path);
        static_cast<void>(node.DeleteValue(name));
    }
    const std::vector<std::shared_ptr<KeyNode>> children = node.Children();
    for (const auto& child : children) {
        const std::string childPath = path + "\\" + Printable(child->Name());
        if (child->Name().find('\0') != std::string::npos) {
            dropped.push_back("key " + childPath);
            node.RemoveChild(*child);
        } else {
            DropUnwritableNames(*child, childPath, dropped);
        }
    }
}

// Tells what a load dropped and keeps the file as it was beside the store.
void ReportDropped(const std::filesystem::path& file, const std::vector<std::string>& dropped) {
    for (const auto& what : dropped) {
        std::cerr << "registry: " << file.string() << ": dropped " << what
                  << " (a name holding a NUL cannot be written back)\n";
    }
    const auto kept = AsideName(file, ".dropped");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The copy is whole or not there, as every file this layer writes.
    if (!kept.empty() && in && !platform::fs::WriteWholeFile(kept, bytes, 0600)) {
        std::cerr << "registry: " << file.string() << ": the file as it was is kept as " << kept.string() << "\n";
    } else {
        const auto failure = platform::fs::TakeWriteFailure();
        std::cerr << "registry: " << file.string() << ": the file as it was could not be kept"
                  << (failure ? " (" + failure->Text() + ")" : std::string()) << "\n";
    }
}

// Writes root i's file. On failure the root stays dirty: its changes stay in memory and
// go to disk with the next successful write.
RegStatus WriteRoot(Store& s, int i) {
    std::error_code ec;
    std::filesystem::create_directories(s.folder, ec);
    if (HiveFile::Write(*s.roots[i], s.folder / kRootFiles[i], HiveFile::LoadedHives::Skip) != RegStatus::Success) {
        s.dirty[i] = true;
        return RegStatus::WriteFailed;
    }
    s.dirty[i] = false;
    return RegStatus::Success;
}

// Replaces the roots' contents by what the folder holds; an unreadable file leaves its
// root empty and is set aside. A root that lost unwritable names is written at once, so
// that the next load does not drop them again.
void LoadFolder(Store& s) {
    platform::fs::RemoveLeftoverTemps(s.folder);
    for (int i = 0; i < kRootCount; ++i) {
        KeyNode& root = *s.roots[i];
        root.Clear();
        s.dirty[i] = false;
        const std::filesystem::path file = s.folder / kRootFiles[i];
        std::shared_ptr<KeyNode> tree;
        if (HiveFile::Read(file, root.Name(), KeyNode::Kind::StoreRoot, tree) != RegStatus::Success) {
            SetAside(s, file);
            continue;
        }
        std::vector<std::string> dropped;
        DropUnwritableNames(*tree, root.Name(), dropped);
        if (!dropped.empty()) ReportDropped(file, dropped);
        for (const auto& child : tree->Children()) root.AddChild(child);
        for (const auto& value : tree->Values()) root.SetValue(value);
        if (!dropped.empty()) static_cast<void>(WriteRoot(s, i));  // a failure leaves the root dirty
    }
    s.loaded = true;
}

// Takes the store's lock, loading the default folder at the first use.
std::unique_lock<std::mutex> Lock(Store& s) {
    std::unique_lock lock(s.mutex);
    if (!s.loaded) {
        if (s.folder.empty()) s.folder = DefaultFolder();
        LoadFolder(s);
    }
    return lock;
}

// The root whose file holds `node`; -1 for keys of loaded hives and deleted keys.
int PersistedRoot(const Store& s, const KeyNode& node) {
    const KeyNode* n = &node;
    for (; n->Parent() != nullptr; n = n->Parent()) {
        if (n->GetKind() == KeyNode::Kind::LoadedHive) return -1;
    }
    for (int i = 0; i < kRootCount; ++i) {
        if (n == s.roots[i].get()) return i;
    }
    return -1;
}

// Writes the root file holding `node` after a change to it, or marks it for the end of
// the write group.
RegStatus Persist(Store& s, const KeyNode& node) {
    const int i = PersistedRoot(s, node);
    if (i < 0) return RegStatus::Success;
    if (s.groupDepth > 0) {
        s.dirty[i] = true;
        return RegStatus::Success;
    }
    return WriteRoot(s, i);
}

// Writes every root changed since its file was last written: the end of a write group.
RegStatus WriteDirtyRoots(Store& s) {
    RegStatus status = RegStatus::Success;
    for (int i = 0; i < kRootCount; ++i) {
        if (s.dirty[i] && WriteRoot(s, i) != RegStatus::Success) status = RegStatus::WriteFailed;
    }
    return status;
}

RegStatus CheckKey(const RegKey& key) {
    if (!key.IsOpen()) return RegStatus::InvalidHandle;
    return key.Node()->IsDeleted() ? RegStatus::KeyDeleted : RegStatus::Success;
}

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<std::uint8_t>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xF0 && c < 0xF5) ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<std::uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Names a new key or value may carry: what a hive file can store.
bool StorableName(std::string_view name) {
    return name.find('\0') == std::string_view::npos && ValidUtf8(name);
}

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::shared_ptr<KeyNode> Resolve(const std::shared_ptr<KeyNode>& from, const std::vector<std::string_view>& parts) {
    std::shared_ptr<KeyNode> node = from;
    for (std::string_view part : parts) {
        node = node->FindChild(part);
        if (!node) return nullptr;
    }
    return node;
}

bool HoldsLoadedHive(const KeyNode& node) {
    for (const auto& child : node.Children()) {
        if (child->GetKind() == KeyNode::Kind::LoadedHive) return true;
    }
    return false;
}

}  // namespace

RegKey RegKey::Root(RootKey root) {
    return RegKey(TheStore().roots[static_cast<int>(root)]);
}

RegStatus RegOpenKey(const RegKey& parent, const std::string& path, RegKey& out) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(parent); st != RegStatus::Success) return st;
    auto node = Resolve(parent.Node(), SplitPath(path));
    if (!node) return RegStatus::NotFound;
    out = RegKey(std::move(node));
    return RegStatus::Success;
}

RegStatus RegCreateKey(const RegKey& parent, const std::string& path, RegKey& out) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(parent); st != RegStatus::Success) return st;
    const auto parts = SplitPath(path);
    for (std::string_view part : parts) {
        if (!StorableName(part)) return RegStatus::InvalidParameter;
    }
    std::shared_ptr<KeyNode> node = parent.Node();
    if (node->Depth() + static_cast<int>(parts.size()) > kMaxDepth) return RegStatus::InvalidParameter;
    bool created = false;
    for (std::string_view part : parts) {
        if (auto child = node->FindChild(part)) {
            node = std::move(child);
            continue;
        }
        node = node->AddChild(std::make_shared<KeyNode>(std::string(part)));
        created = true;
    }
    if (created) {
        if (const RegStatus st = Persist(s, *node); st != RegStatus::Success) return st;
    }
    out = RegKey(std::move(node));
    return RegStatus::Success;
}

RegStatus RegQueryValue(const RegKey& key, const std::string& name, ValueType* type, std::uint8_t* data,
                        std::uint32_t& size) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(key); st != RegStatus::Success) return st;
    const RegValue* value = key.Node()->FindValue(name);
    if (value == nullptr) return RegStatus::NotFound;
    if (type != nullptr) *type = static_cast<ValueType>(value->type);
    const auto needed = static_cast<std::uint32_t>(value->data.size());
    const bool fits = needed == 0 || (data != nullptr && size >= needed);
    size = needed;
    if (!fits) return RegStatus::MoreData;
    std::copy(value->data.begin(), value->data.end(), data);
    return RegStatus::Success;
}

RegStatus RegSetValue(const RegKey& key, const std::string& name, ValueType type, const std::uint8_t* data,
                      std::uint32_t size) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(key); st != RegStatus::Success) return st;
    if (!StorableName(name) || (data == nullptr && size > 0) || size > kMaxValueSize) {
        return RegStatus::InvalidParameter;
    }
    RegValue value{name, static_cast<std::uint32_t>(type), {}};
    if (size > 0) value.data.assign(data, data + size);
    key.Node()->SetValue(std::move(value));
    return Persist(s, *key.Node());
}

RegStatus RegDeleteValue(const RegKey& key, const std::string& name) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(key); st != RegStatus::Success) return st;
    if (!key.Node()->DeleteValue(name)) return RegStatus::NotFound;
    return Persist(s, *key.Node());
}

RegStatus RegEnumKey(const RegKey& key, std::uint32_t index, std::string& name) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(key); st != RegStatus::Success) return st;
    const auto& children = key.Node()->Children();
    if (index >= children.size()) return RegStatus::NoMoreItems;
    name = children[index]->Name();
    return RegStatus::Success;
}

RegStatus RegEnumValue(const RegKey& key, std::uint32_t index, std::string& name, ValueType& type,
                       std::vector<std::uint8_t>& data) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(key); st != RegStatus::Success) return st;
    const auto& values = key.Node()->Values();
    if (index >= values.size()) return RegStatus::NoMoreItems;
    name = values[index].name;
    type = static_cast<ValueType>(values[index].type);
    data = values[index].data;
    return RegStatus::Success;
}

RegStatus RegDeleteKey(const RegKey& parent, const std::string& path) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(parent); st != RegStatus::Success) return st;
    const auto parts = SplitPath(path);
    if (parts.empty()) return RegStatus::InvalidParameter;
    const auto node = Resolve(parent.Node(), parts);
    if (!node) return RegStatus::NotFound;
    if (node->GetKind() == KeyNode::Kind::LoadedHive || !node->Children().empty()) return RegStatus::AccessDenied;
    KeyNode& above = *node->Parent();
    above.RemoveChild(*node);
    return Persist(s, above);
}

RegStatus RegDeleteTree(const RegKey& parent, const std::string& path) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(parent); st != RegStatus::Success) return st;
    const auto parts = SplitPath(path);
    const auto node = Resolve(parent.Node(), parts);
    if (!node) return RegStatus::NotFound;
    if (parts.empty()) {
        if (HoldsLoadedHive(*node)) return RegStatus::AccessDenied;
        node->Clear();
        return Persist(s, *node);
    }
    if (node->GetKind() == KeyNode::Kind::LoadedHive) return RegStatus::AccessDenied;
    KeyNode& above = *node->Parent();
    above.RemoveChild(*node);
    return Persist(s, above);
}

RegStatus RegSaveKey(const RegKey& key, const std::filesystem::path& file, Durability durability) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (const RegStatus st = CheckKey(key); st != RegStatus::Success) return st;
    return HiveFile::Write(*key.Node(), file, HiveFile::LoadedHives::Include, durability);
}

RegStatus RegLoadKey(RootKey root, const std::string& name, const std::filesystem::path& file) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (root == RootKey::ClassesRoot || name.empty() || name.find('\\') != std::string::npos || !StorableName(name)) {
        return RegStatus::InvalidParameter;
    }
    KeyNode& top = *s.roots[static_cast<int>(root)];
    if (top.FindChild(name)) return RegStatus::AlreadyExists;
    std::shared_ptr<KeyNode> tree;
    if (const RegStatus st = HiveFile::Read(file, name, KeyNode::Kind::LoadedHive, tree); st != RegStatus::Success) {
        return st;
    }
    top.AddChild(std::move(tree));
    return RegStatus::Success;
}

RegStatus RegUnloadKey(RootKey root, const std::string& name) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    if (root == RootKey::ClassesRoot) return RegStatus::InvalidParameter;
    KeyNode& top = *s.roots[static_cast<int>(root)];
    const auto node = top.FindChild(name);
    if (!node) return RegStatus::NotFound;
    if (node->GetKind() != KeyNode::Kind::LoadedHive) return RegStatus::InvalidParameter;
    top.RemoveChild(*node);
    return RegStatus::Success;
}

void SetStoreFolder(const std::filesystem::path& folder) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    LoadFolder(s);
}

std::vector<std::string> TakeStoreNotices() {
    Store& s = TheStore();
    const auto lock = Lock(s);
    return std::exchange(s.notices, {});
}

std::filesystem::path StoreFolder() {
    Store& s = TheStore();
    const auto lock = Lock(s);
    return s.folder;
}

std::uint32_t RegOpenHandle(const RegKey& key) {
    if (!key.IsOpen()) return 0;
    Store& s = TheStore();
    const auto lock = Lock(s);
    // Numbers go round only after 4 billion handles; one still open is skipped.
    do {
        ++s.lastHandle;
    } while (s.lastHandle == 0 || s.handles.contains(s.lastHandle));
    s.handles.emplace(s.lastHandle, key.Node());
    return s.lastHandle;
}

RegStatus RegKeyOfHandle(std::uint32_t handle, RegKey& out) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    const auto it = s.handles.find(handle);
    if (it == s.handles.end()) return RegStatus::InvalidHandle;
    out = RegKey(it->second);
    return RegStatus::Success;
}

RegStatus RegCloseHandle(std::uint32_t handle) {
    Store& s = TheStore();
    const auto lock = Lock(s);
    return s.handles.erase(handle) == 1 ? RegStatus::Success : RegStatus::InvalidHandle;
}

RegWriteGroup::RegWriteGroup() {
    Store& s = TheStore();
    const auto lock = Lock(s);
    ++s.groupDepth;
}

RegWriteGroup::~RegWriteGroup() {
    if (open_ && Commit() != RegStatus::Success) {
        std::cerr << "registry: changes could not be written to " << StoreFolder().string()
                  << "; they stay in memory for the next write\n";
    }
}

RegStatus RegWriteGroup::Commit() {
    if (!open_) return RegStatus::Success;
    open_ = false;
    Store& s = TheStore();
    const auto lock = Lock(s);
    return --s.groupDepth == 0 ? WriteDirtyRoots(s) : RegStatus::Success;
}

}  // namespace platform::registry
