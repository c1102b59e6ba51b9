/*
 * Implements the folded name order and the operations on one key of the tree. Subkeys stay sorted
 * by CompareNames, so FindChild and AddChild share a binary search in LowerBound, while values are
 * found by a linear scan. Removing or clearing subkeys unlinks them and marks each one and
 * everything below it deleted, so open handles can still see that.
 */
#include "platform/registry/KeyNode.h"

#include <algorithm>

namespace platform::registry {

namespace {

// Folds byte i of a UTF-8 name to upper case. Folding keeps the byte length, so names
// compare byte by byte; UTF-8 byte order is code point order.
std::uint8_t FoldedByte(std::string_view s, std::size_t i) {
    const auto c = static_cast<std::uint8_t>(s[i]);
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 0x20);
    // à..þ (U+00E0..U+00FE, but not ÷ U+00F7) is 0xC3 0xA0..0xBE.
    if (i > 0 && static_cast<std::uint8_t>(s[i - 1]) == 0xC3 && c >= 0xA0 && c <= 0xBE && c != 0xB7) {
        return static_cast<std::uint8_t>(c - 0x20);
    }
    return c;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = FoldedByte(a, i);
        const auto cb = FoldedByte(b, i);
        // The first differing folded byte decides: "abc" against "ABD" compares 'C' with 'D' and
        // answers -1.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Equal up to the shorter length, the shorter name sorts first, so "Run" comes before
    // "RunOnce".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int KeyNode::Depth() const noexcept {
    int depth = 0;
    // Counts parent links: a root answers 0 and a child of a root answers 1.
    for (const KeyNode* p = parent_; p != nullptr; p = p->parent_) ++depth;
    return depth;
}

std::vector<std::shared_ptr<KeyNode>>::const_iterator KeyNode::LowerBound(std::string_view name) const {
    // Correct only while children_ is sorted by CompareNames, which AddChild keeps by inserting at
    // this bound.
    return std::lower_bound(children_.begin(), children_.end(), name,
                            [](const std::shared_ptr<KeyNode>& child, std::string_view n) {
                                return CompareNames(child->Name(), n) < 0;
                            });
}

std::shared_ptr<KeyNode> KeyNode::FindChild(std::string_view name) const {
    const auto it = LowerBound(name);
    if (it != children_.end() && NamesEqual((*it)->Name(), name)) return *it;
    return nullptr;
}

std::shared_ptr<KeyNode> KeyNode::AddChild(std::shared_ptr<KeyNode> child) {
    const auto it = LowerBound(child->Name());
    // On a duplicate name the passed child is not linked and the caller gets the existing one.
    if (it != children_.end() && NamesEqual((*it)->Name(), child->Name())) return *it;
    child->parent_ = this;
    children_.insert(it, child);
    return child;
}

void KeyNode::RemoveChild(const KeyNode& child) {
    // Matches by identity, not by name, so a node that only shares a name is left alone.
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [&](const std::shared_ptr<KeyNode>& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    (*it)->MarkDeleted();
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void KeyNode::Clear() {
    for (auto& child : children_) {
        child->MarkDeleted();
        child->parent_ = nullptr;
    }
    children_.clear();
    values_.clear();
}

void KeyNode::MarkDeleted() noexcept {
    deleted_ = true;
    for (auto& child : children_) child->MarkDeleted();
}

const RegValue* KeyNode::FindValue(std::string_view name) const {
    for (const auto& v : values_) {
        if (NamesEqual(v.name, name)) return &v;
    }
    return nullptr;
}

void KeyNode::SetValue(RegValue value) {
    for (auto& v : values_) {
        // The stored name is kept: setting "gain" over "Gain" keeps "Gain".
        if (NamesEqual(v.name, value.name)) {
            v.type = value.type;
            v.data = std::move(value.data);
            return;
        }
    }
    values_.push_back(std::move(value));
}

bool KeyNode::DeleteValue(std::string_view name) {
    const auto it = std::find_if(values_.begin(), values_.end(),
                                 [&](const RegValue& v) { return NamesEqual(v.name, name); });
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

}  // namespace platform::registry
