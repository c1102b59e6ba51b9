// The registry: keys and typed values under three roots, persisted as hive files.
// Calls mirror the operations the system uses (open, create, query with a size
// probe, enumerate by index, delete, save to / load from a hive file).
//   RegKey key;
//   if (RegCreateKey(RegKey::Root(RootKey::LocalMachine), "Software\\Kelvark", key) == RegStatus::Success)
//       RegSetValue(key, "Metric", ValueType::Sz, bytes);
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace platform::registry {

enum class RootKey { LocalMachine, CurrentUser, ClassesRoot };

// Value types with their registry numbers. Sz data is ANSI (Windows-1252) bytes with
// their NUL; any other number is kept as raw bytes.
enum class ValueType : std::uint32_t { None = 0, Sz = 1, Binary = 3, Dword = 4 };

// Status codes with the numbers the platform gave them.
enum class RegStatus : std::int32_t {
    Success = 0,
    NotFound = 2,
    AccessDenied = 5,
    InvalidHandle = 6,         // a closed or default key
    InvalidParameter = 87,
    AlreadyExists = 183,       // RegLoadKey under a name that is taken
    MoreData = 234,
    NoMoreItems = 259,
    // AccessDenied also answers a plain delete of a key that still has subkeys.
    BadHive = 1009,            // a hive file that cannot be read
    WriteFailed = 1013,
    KeyDeleted = 1018,         // the key behind the handle was deleted or unloaded
};

// The first status of a series of writes that is not Success; Success when there is none.
[[nodiscard]] inline RegStatus FirstFailure(std::initializer_list<RegStatus> statuses) {
    for (const RegStatus st : statuses) {
        if (st != RegStatus::Success) return st;
    }
    return RegStatus::Success;
}

class KeyNode;  // implementation detail of the store

// An open key. Copyable (like a duplicated handle); a closed or default key is invalid.
class RegKey {
public:
    RegKey() = default;
    static RegKey Root(RootKey root);

    bool IsOpen() const noexcept { return node_ != nullptr; }
    void Close() noexcept { node_.reset(); }

    // Implementation access; not for callers.
    explicit RegKey(std::shared_ptr<KeyNode> node) : node_(std::move(node)) {}
    const std::shared_ptr<KeyNode>& Node() const noexcept { return node_; }

private:
    std::shared_ptr<KeyNode> node_;
};

// Names compare case-insensitively (ASCII and Latin-1 letters); names are UTF-8
// without NUL characters (InvalidParameter otherwise; a loaded hive may hold such
// names, which enumerate as they are). Paths use backslashes; empty components are
// skipped, so an empty path names `parent` itself. A tree is at most 512 keys deep.
[[nodiscard]] RegStatus RegOpenKey(const RegKey& parent, const std::string& path, RegKey& out);
[[nodiscard]] RegStatus RegCreateKey(const RegKey& parent, const std::string& path, RegKey& out);

// Copies at most `size` bytes into `data` (may be null for a size probe). `size`
// becomes the value's size. Answers MoreData when the buffer is too small (or null
// with a value of one byte or more), NotFound when there is no such value.
[[nodiscard]] RegStatus RegQueryValue(const RegKey& key, const std::string& name, ValueType* type,
                                      std::uint8_t* data, std::uint32_t& size);
// A value holds at most 480 KiB (InvalidParameter beyond: the hive file must take it).
[[nodiscard]] RegStatus RegSetValue(const RegKey& key, const std::string& name, ValueType type,
                                    const std::uint8_t* data, std::uint32_t size);
[[nodiscard]] RegStatus RegDeleteValue(const RegKey& key, const std::string& name);

// Enumeration by index; NoMoreItems past the end. Subkeys come in name order (compared
// case-insensitively, as the hive file keeps them), values in the order first set.
[[nodiscard]] RegStatus RegEnumKey(const RegKey& key, std::uint32_t index, std::string& name);
[[nodiscard]] RegStatus RegEnumValue(const RegKey& key, std::uint32_t index, std::string& name,
                                     ValueType& type, std::vector<std::uint8_t>& data);

// Plain delete refuses a key with subkeys (AccessDenied); tree delete removes the key
// and all below it, and with an empty path empties `parent`. A loaded hive's key is
// not deleted (AccessDenied): it goes with RegUnloadKey.
[[nodiscard]] RegStatus RegDeleteKey(const RegKey& parent, const std::string& path);
[[nodiscard]] RegStatus RegDeleteTree(const RegKey& parent, const std::string& path);

// Writes `key` with its subtree to a hive file (the Windows "regf" format), replacing
// the file when it exists. REG_SZ data, held as ANSI bytes, is UTF-16LE in the file.
// Scratch skips the flushes to disk, for a copy that is read back at once and removed.
enum class Durability { Synced, Scratch };
[[nodiscard]] RegStatus RegSaveKey(const RegKey& key, const std::filesystem::path& file,
                                   Durability durability = Durability::Synced);
// Loads a hive file as subkey `name` of a root (LocalMachine or CurrentUser); the
// loaded tree lives in memory only and goes with RegUnloadKey. The file is not changed.
[[nodiscard]] RegStatus RegLoadKey(RootKey root, const std::string& name, const std::filesystem::path& file);
[[nodiscard]] RegStatus RegUnloadKey(RootKey root, const std::string& name);

// Handles: 32-bit numbers standing for open keys where a key crosses the automation
// boundary. Only numbers handed out here and not yet closed stand for a key; 0 never does.
[[nodiscard]] std::uint32_t RegOpenHandle(const RegKey& key);  // 0 for a closed key
[[nodiscard]] RegStatus RegKeyOfHandle(std::uint32_t handle, RegKey& out);  // InvalidHandle otherwise
[[nodiscard]] RegStatus RegCloseHandle(std::uint32_t handle);

// Where the store persists. Every change is written before the call returns (unless a
// RegWriteGroup defers it), to a temporary file then renamed, so a crash leaves the last
// complete state; temporary files that an interrupted write left are removed when the
// store loads a folder. Keys and values of a store file whose names no hive can hold
// again (a NUL inside) are dropped with a warning on stderr when it loads; the file
// itself is kept beside the store as "<file>.dropped".
// Default: $XDG_DATA_HOME/orvex/registry (~/.local/share/orvex/registry).
// Switching folders (tests use a temporary one) drops the in-memory state and loads
// what the new folder holds. A change that cannot be written answers WriteFailed; it
// stays in memory and goes to disk with the next successful write.
void SetStoreFolder(const std::filesystem::path& folder);
std::filesystem::path StoreFolder();
// A store file that cannot be read is set aside as "<file>.unreadable" and its root
// starts empty, which the user would take for lost settings: the load says so on stderr
// and keeps the text ("The settings file ... cannot be read; it is kept as ...") for the
// user interface, which takes each one once.
[[nodiscard]] std::vector<std::string> TakeStoreNotices();

// Groups the changes of one operation (a channel's save, a hive import, a parameter
// file's open) into one write of each store file they touch. While a group lives, the
// changes of every caller stay in memory (reads see them) and the calls answer as if
// written; Commit, or the end of the outermost group, writes each touched root file
// once, as one atomic replace. Groups nest: an inner group folds into the outermost.
//   RegWriteGroup group;   // around a channel's save, a hive import, a parameter file's open
//   RegStatus st = FirstFailure({RegSetValue(key, "Gain", ...), RegSetValue(key, "PRF", ...)});
//   st = FirstFailure({st, group.Commit()});   // one write; WriteFailed: kept in memory
class RegWriteGroup {
public:
    RegWriteGroup();
    // Ends the group if Commit did not; a failed write is then reported on stderr.
    ~RegWriteGroup();
    RegWriteGroup(const RegWriteGroup&) = delete;
    RegWriteGroup& operator=(const RegWriteGroup&) = delete;

    // Ends the group. The outermost writes what the groups changed: WriteFailed when a
    // file could not be written (the changes stay in memory and go with the next write).
    // An inner group writes nothing and answers Success; calling Commit again does too.
    [[nodiscard]] RegStatus Commit();

private:
    bool open_ = true;
};

}  // namespace platform::registry
