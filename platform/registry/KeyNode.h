// One key of the in-memory registry tree: its name as created, its subkeys in name
// order and its values in the order first set. Callers hold the store's mutex.
//   auto child = node.AddChild(std::make_shared<KeyNode>("Pulser"));
//   child->SetValue({"Gain", 1, {'3', '0', 0}});
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

struct RegValue {
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// Names compare with ASCII and Latin-1 letters folded to upper case, then by code point.
[[nodiscard]] int CompareNames(std::string_view a, std::string_view b);
[[nodiscard]] inline bool NamesEqual(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

class KeyNode {
public:
    // What a node is to the store: a plain key, one of the persisted roots, or the
    // top key of a hive loaded in memory only.
    enum class Kind { Plain, StoreRoot, LoadedHive };

    explicit KeyNode(std::string name, Kind kind = Kind::Plain) : name_(std::move(name)), kind_(kind) {}
    KeyNode(const KeyNode&) = delete;
    KeyNode& operator=(const KeyNode&) = delete;

    const std::string& Name() const noexcept { return name_; }
    Kind GetKind() const noexcept { return kind_; }
    KeyNode* Parent() const noexcept { return parent_; }
    bool IsDeleted() const noexcept { return deleted_; }
    // Keys between this one and its top (0 for a root).
    int Depth() const noexcept;

    const std::vector<std::shared_ptr<KeyNode>>& Children() const noexcept { return children_; }
    std::shared_ptr<KeyNode> FindChild(std::string_view name) const;
    // Inserts at its place in name order; answers the existing child of that name instead.
    std::shared_ptr<KeyNode> AddChild(std::shared_ptr<KeyNode> child);
    // Unlinks a child and marks it and everything below it deleted.
    void RemoveChild(const KeyNode& child);
    // Removes every subkey (marked deleted) and every value.
    void Clear();
    // Marks this key and everything below it deleted (open handles then answer so).
    void MarkDeleted() noexcept;

    const std::vector<RegValue>& Values() const noexcept { return values_; }
    const RegValue* FindValue(std::string_view name) const;
    // Replaces a value of the same name in place (keeping its stored name) or appends it.
    void SetValue(RegValue value);
    [[nodiscard]] bool DeleteValue(std::string_view name);

private:
    std::vector<std::shared_ptr<KeyNode>>::const_iterator LowerBound(std::string_view name) const;

    std::string name_;
    Kind kind_;
    KeyNode* parent_ = nullptr;  // set while linked; the parent owns this node
    bool deleted_ = false;
    std::vector<std::shared_ptr<KeyNode>> children_;
    std::vector<RegValue> values_;
};

}  // namespace platform::registry
