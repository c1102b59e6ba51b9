// One pass of a control's property exchange with its container: load from a bag,
// save into one, or reset every property to its default. A control's DoPropExchange
// names each persisted property once and serves all three.
//   px.Exchange("Range", range_, 100.0f);
//   px.Exchange("GainString", gainString_, std::string("Gain"), {1, 2});  // stored since 1.2
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/control/PropertyBag.h"

namespace platform::com {

class PropExchange {
public:
    enum class Direction { Load, Save, Reset };

    static PropExchange Loading(const PropertyBag& bag) { return PropExchange(Direction::Load, nullptr, &bag, bag.Version()); }
    // Stamps the bag with `version`.
    static PropExchange Saving(PropertyBag& bag, ExchangeVersion version);
    static PropExchange Resetting(ExchangeVersion version) { return PropExchange(Direction::Reset, nullptr, nullptr, version); }

    Direction Mode() const { return direction_; }
    // Loading and resetting both write the control's fields.
    bool IsLoading() const { return direction_ != Direction::Save; }
    // The stored state's version while loading; the control's own otherwise.
    ExchangeVersion Version() const { return version_; }

    // Loading takes the stored value, or `fallback` when the key is missing, holds
    // another kind, or the stored state predates `since`. Saving stores the field.
    void Exchange(std::string_view key, float& field, float fallback, ExchangeVersion since = {});
    void Exchange(std::string_view key, std::int16_t& field, std::int16_t fallback, ExchangeVersion since = {});
    void Exchange(std::string_view key, std::int32_t& field, std::int32_t fallback, ExchangeVersion since = {});
    void Exchange(std::string_view key, bool& field, bool fallback, ExchangeVersion since = {});
    void Exchange(std::string_view key, std::string& field, const std::string& fallback, ExchangeVersion since = {});

private:
    PropExchange(Direction direction, PropertyBag* out, const PropertyBag* in, ExchangeVersion version)
        : direction_(direction), out_(out), in_(in), version_(version) {}

    template <class T>
    void ExchangeValue(std::string_view key, T& field, const T& fallback, ExchangeVersion since);

    Direction direction_;
    PropertyBag* out_;
    const PropertyBag* in_;
    ExchangeVersion version_;
};

}  // namespace platform::com
