// The store a container keeps for one control's persisted properties: typed values
// by key (case-sensitive, as the control names them) and the exchange version they were saved with.
//   PropertyBag bag;  control.Save(bag);        // bag.Version() == {1, 3}
//   bag.Set("Reject", std::int16_t{10});  control.Load(bag);
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::com {

// Major and minor number of a property exchange format.
struct ExchangeVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    auto operator<=>(const ExchangeVersion&) const = default;
};

// Single, 16-bit, 32-bit, Boolean or text: the kinds a control persists.
using PropertyValue = std::variant<float, std::int16_t, std::int32_t, bool, std::string>;

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(ExchangeVersion version) : version_(version) {}

    ExchangeVersion Version() const { return version_; }
    void SetVersion(ExchangeVersion version) { version_ = version; }

    void Set(std::string_view key, PropertyValue value);
    // Null when the key is absent.
    const PropertyValue* Find(std::string_view key) const;
    bool Erase(std::string_view key);
    void Clear() { values_.clear(); }
    std::vector<std::string> Keys() const;  // in key order
    bool Empty() const { return values_.empty(); }

private:
    ExchangeVersion version_;
    std::map<std::string, PropertyValue, std::less<>> values_;
};

}  // namespace platform::com
