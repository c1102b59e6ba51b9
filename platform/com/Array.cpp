/*
 * Stores an automation array as a vector of Variants with an element kind and a lower bound.
 * Construction and Redim check the bounds in 64-bit arithmetic before the vector changes and fill
 * with the kind's zero. Every Set converts the value through Variant::ChangeType, so elements keep
 * the declared kind, and Slot turns a caller's index into a vector position or raises
 * SubscriptOutOfRange.
 */
#include "platform/com/Array.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/com/AutomationError.h"

namespace platform {

namespace {

// Any kind not listed here throws std::invalid_argument, not an AutomationError.
Variant ZeroOf(VarType type) {
    switch (type) {
        case VarType::Int16: return std::int16_t{0};
        case VarType::Int32: return std::int32_t{0};
        case VarType::Single: return 0.0f;
        case VarType::Double: return 0.0;
        case VarType::Boolean: return false;
        case VarType::Text: return std::string();
        case VarType::Object: return nullptr;
        case VarType::Address: return Variant::FromAddress(0);
        case VarType::Variant: return Variant();
        default: throw std::invalid_argument("no array of this element kind");
    }
}

// Every element must have an index, and the upper bound (lower bound - 1 when empty)
// must be a Long, as an automation array's bounds are.
void CheckBounds(std::int32_t count, std::int32_t lowerBound) {
    // In 64 bits the sum cannot overflow: lower bound INT32_MAX with count 2 gives 2147483648 and
    // is refused, and count 0 at INT32_MIN gives an upper bound below the range.
    const std::int64_t upper = static_cast<std::int64_t>(lowerBound) + count - 1;
    if (count < 0 || upper > std::numeric_limits<std::int32_t>::max() || upper < std::numeric_limits<std::int32_t>::min())
        throw AutomationError(err::SubscriptOutOfRange);
}

}  // namespace

Array::Array() : elementType_(VarType::Variant), lowerBound_(0) {}

Array::Array(VarType elementType, std::int32_t count, std::int32_t lowerBound)
    : elementType_(elementType), lowerBound_(lowerBound) {
    // The zero comes first, so an unsupported kind throws invalid_argument even when the bounds
    // are also bad.
    const Variant zero = ZeroOf(elementType);
    CheckBounds(count, lowerBound);
    items_.assign(static_cast<std::size_t>(count), zero);
}

Array Array::Of(VarType elementType, std::initializer_list<Variant> items, std::int32_t lowerBound) {
    Array array(elementType, static_cast<std::int32_t>(items.size()), lowerBound);
    std::int32_t index = lowerBound;
    // Each item passes through Set and so is converted to the element kind; one that cannot
    // convert throws.
    for (const Variant& item : items) array.Set(index++, item);
    return array;
}

Array::Array(const Array& other) = default;
Array::Array(Array&& other) noexcept = default;
Array& Array::operator=(const Array& other) = default;
Array& Array::operator=(Array&& other) noexcept = default;
Array::~Array() = default;

std::int32_t Array::Size() const { return static_cast<std::int32_t>(items_.size()); }

std::int32_t Array::UpperBound() const {
    // Widened so the empty case is exact, e.g. lower bound 0 and size 0 give -1.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(lowerBound_) + Size() - 1);
}

std::size_t Array::Slot(std::int32_t index) const {
    // In 32 bits, index INT32_MIN minus lower bound INT32_MAX would overflow.
    const std::int64_t offset = static_cast<std::int64_t>(index) - lowerBound_;
    if (offset < 0 || offset >= static_cast<std::int64_t>(items_.size()))
        throw AutomationError(err::SubscriptOutOfRange);
    return static_cast<std::size_t>(offset);
}

Variant Array::Get(std::int32_t index) const { return items_[Slot(index)]; }

void Array::Set(std::int32_t index, const Variant& value) {
    const std::size_t slot = Slot(index);
    // The element is written only after ChangeType returns, so a failed conversion leaves it as it
    // was.
    items_[slot] = value.ChangeType(elementType_);
}

void Array::Redim(std::int32_t count, std::int32_t lowerBound, Contents contents) {
    // Checked first, so a refused Redim leaves size, bound and contents unchanged.
    CheckBounds(count, lowerBound);
    const Variant zero = ZeroOf(elementType_);
    if (contents == Contents::Clear) {
        items_.assign(static_cast<std::size_t>(count), zero);
    } else {
        // Keeps the leading elements and pads with zero, e.g. {1,2,3} to 5 gives {1,2,3,0,0}.
        items_.resize(static_cast<std::size_t>(count), zero);
    }
    // Elements keep their positions, so with a new lower bound their indexes shift.
    lowerBound_ = lowerBound;
}

}  // namespace platform
