/*
 * Keeps a bag's values in a map ordered by key, whose transparent comparator lets string_view
 * lookups run without building a temporary string.
 */
#include "platform/com/control/PropertyBag.h"

#include <utility>

namespace platform::com {

// Set overwrites an existing value in place and copies the key into a string only when it inserts
// a new entry.
void PropertyBag::Set(std::string_view key, PropertyValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

const PropertyValue* PropertyBag::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Erasing an absent key returns false rather than failing.
bool PropertyBag::Erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

std::vector<std::string> PropertyBag::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

}  // namespace platform::com
