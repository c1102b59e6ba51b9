// A one-dimensional automation array: elements of one kind, indexed from a lower bound.
// Values stored are converted to the element kind, as in a typed array of the run time.
//   Array steps = Array::Of(VarType::Single, {0.5f, 1.0f, 2.0f});
//   steps.Set(0, 0.25);  float s = steps.Get(2).ToSingle();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/com/VarType.h"

namespace platform {

class Variant;

class Array {
public:
    enum class Contents { Clear, Preserve };

    Array();  // no elements, element kind Variant
    // `count` elements of their kind's zero (0, "", False, Nothing, Empty); a negative count,
    // or bounds whose upper end is no Long, raises SubscriptOutOfRange (so does Redim).
    Array(VarType elementType, std::int32_t count, std::int32_t lowerBound = 0);
    static Array Of(VarType elementType, std::initializer_list<Variant> items, std::int32_t lowerBound = 0);

    Array(const Array& other);
    Array(Array&& other) noexcept;
    Array& operator=(const Array& other);
    Array& operator=(Array&& other) noexcept;
    ~Array();

    VarType ElementType() const { return elementType_; }
    std::int32_t LowerBound() const { return lowerBound_; }
    std::int32_t UpperBound() const;  // LowerBound() - 1 when empty
    std::int32_t Size() const;

    // Indexes are the caller's own (from LowerBound()); outside raises SubscriptOutOfRange.
    [[nodiscard]] Variant Get(std::int32_t index) const;
    void Set(std::int32_t index, const Variant& value);

    // New bounds; Preserve keeps the leading elements that still fit, Clear zeroes them all.
    void Redim(std::int32_t count, std::int32_t lowerBound, Contents contents = Contents::Clear);

private:
    std::size_t Slot(std::int32_t index) const;

    VarType elementType_;
    std::int32_t lowerBound_;
    std::vector<Variant> items_;
};

}  // namespace platform

// Elements are Variants: whoever uses an Array needs the whole Variant.
#include "platform/com/Variant.h"
