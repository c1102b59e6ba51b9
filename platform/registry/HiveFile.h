// Reads and writes key trees as hive files (the Windows "regf" format) through libhivex.
// Writes go to a save's temporary file in the target's folder (platform/fs SaveTemp),
// synced, then renamed over it.
//   std::shared_ptr<KeyNode> tree;
//   if (HiveFile::Read(path, "NEW_HIVE", KeyNode::Kind::LoadedHive, tree) == RegStatus::Success) ...
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry/KeyNode.h"
#include "platform/registry/Registry.h"

namespace platform::registry {

// Deepest key below the top of a tree, in memory and in hive files alike.
constexpr int kMaxDepth = 512;

class HiveFile {
public:
    // Whether a write takes in the keys of hives loaded below the written key.
    enum class LoadedHives { Include, Skip };

    // NotFound when the file does not exist, BadHive when it is not a readable hive.
    [[nodiscard]] static RegStatus Read(const std::filesystem::path& file, std::string topName,
                                        KeyNode::Kind topKind, std::shared_ptr<KeyNode>& out);
    // InvalidParameter when a name cannot be stored (it holds a NUL), WriteFailed when
    // the file cannot be written; the file is then left as it was.
    [[nodiscard]] static RegStatus Write(const KeyNode& top, const std::filesystem::path& file,
                                         LoadedHives loaded, Durability durability = Durability::Synced);
};

}  // namespace platform::registry
