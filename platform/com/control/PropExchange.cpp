/*
 * Performs one exchange step per property. Saving writes the field into the output bag. Loading
 * and resetting both assign the field: from the bag when the stored value is usable, and from the
 * fallback otherwise. Each of the five public Exchange overloads forwards to one template, so
 * every persisted kind follows the same rule.
 */
#include "platform/com/control/PropExchange.h"

namespace platform::com {

// The bag is stamped before any property is written, so a later Loading reads back the version the
// fields were saved with.
PropExchange PropExchange::Saving(PropertyBag& bag, ExchangeVersion version) {
    bag.SetVersion(version);
    return PropExchange(Direction::Save, &bag, nullptr, version);
}

template <class T>
void PropExchange::ExchangeValue(std::string_view key, T& field, const T& fallback, ExchangeVersion since) {
    if (direction_ == Direction::Save) {
        out_->Set(key, field);
        return;
    }
    // A reset fails this test and always falls to the fallback. A load from a bag at {1, 1} skips
    // a key marked since {1, 2}, because the defaulted comparison orders major before minor.
    if (direction_ == Direction::Load && version_ >= since) {
        if (const PropertyValue* stored = in_->Find(key)) {
            // get_if matches only the exact alternative, so a value stored as another kind, such
            // as an int16 under a float field, is ignored rather than converted.
            if (const T* value = std::get_if<T>(stored)) {
                field = *value;
                return;
            }
        }
    }
    field = fallback;
}

void PropExchange::Exchange(std::string_view key, float& field, float fallback, ExchangeVersion since) {
    ExchangeValue(key, field, fallback, since);
}
void PropExchange::Exchange(std::string_view key, std::int16_t& field, std::int16_t fallback, ExchangeVersion since) {
    ExchangeValue(key, field, fallback, since);
}
void PropExchange::Exchange(std::string_view key, std::int32_t& field, std::int32_t fallback, ExchangeVersion since) {
    ExchangeValue(key, field, fallback, since);
}
void PropExchange::Exchange(std::string_view key, bool& field, bool fallback, ExchangeVersion since) {
    ExchangeValue(key, field, fallback, since);
}
void PropExchange::Exchange(std::string_view key, std::string& field, const std::string& fallback,
                            ExchangeVersion since) {
    ExchangeValue(key, field, fallback, since);
}

}  // namespace platform::com
