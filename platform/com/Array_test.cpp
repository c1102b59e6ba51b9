/*
 * Tests Array through its public interface: indexing from a chosen lower bound, conversion of
 * stored values to the element kind with the run time's errors, Redim that clears or preserves,
 * bounds at the limits of a Long, and a Variant holding an array by copy or by reference.
 */
#include "platform/com/Array.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

using platform::Array;
using platform::AutomationError;
using platform::Variant;
using platform::VarType;
namespace err = platform::err;

// Returns the number of the AutomationError that f throws, or 0 when it throws none; other
// exceptions pass through.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AutomationError& e) {
        return e.Number();
    }
    return 0;
}

TEST(Array, BoundsAndConversionToTheElementKind) {
    // Lower bound 1 gives indexes 1 to 3; the double, the int and the text "2" are each converted
    // to Single.
    Array steps = Array::Of(VarType::Single, {0.5, 1, "2"}, 1);
    EXPECT_EQ(steps.LowerBound(), 1);
    EXPECT_EQ(steps.UpperBound(), 3);
    EXPECT_EQ(steps.Size(), 3);
    EXPECT_EQ(steps.Get(3).Type(), VarType::Single);
    EXPECT_EQ(steps.Get(3).ToSingle(), 2.0f);
    EXPECT_EQ(ErrorOf([&] { (void)steps.Get(0); }), err::SubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { steps.Set(4, 1); }), err::SubscriptOutOfRange);
    // "x" cannot become a Single, so Set raises TypeMismatch.
    EXPECT_EQ(ErrorOf([&] { steps.Set(1, "x"); }), err::TypeMismatch);

    Array menus(VarType::Int16, 2);
    EXPECT_EQ(menus.Get(0).ToInt16(), 0);
    menus.Set(0, 2.5);
    // 2.5 stored in an Int16 array reads back as 2.
    EXPECT_EQ(menus.Get(0).ToInt16(), 2);
    // 40000 is above the Int16 maximum of 32767, so Set raises Overflow.
    EXPECT_EQ(ErrorOf([&] { menus.Set(1, 40000); }), err::Overflow);

    Array texts(VarType::Text, 1);
    EXPECT_EQ(texts.Get(0).ToText(), "");
    EXPECT_EQ(Array(VarType::Boolean, 1).Get(0).Type(), VarType::Boolean);
    EXPECT_EQ(Array(VarType::Object, 1).Get(0).ToObject(), nullptr);
}

TEST(Array, RedimClearsOrPreserves) {
    Array a = Array::Of(VarType::Int16, {1, 2, 3});
    // Growing with Preserve keeps 3 at index 2 and adds zeros at 3 and 4.
    a.Redim(5, 0, Array::Contents::Preserve);
    EXPECT_EQ(a.Get(2).ToInt16(), 3);
    EXPECT_EQ(a.Get(4).ToInt16(), 0);
    a.Redim(2, 0, Array::Contents::Preserve);
    EXPECT_EQ(a.UpperBound(), 1);
    EXPECT_EQ(a.Get(1).ToInt16(), 2);
    // The default Clear zeroes the kept size too.
    a.Redim(2, 0);
    EXPECT_EQ(a.Get(1).ToInt16(), 0);
    a.Redim(0, 0);
    EXPECT_EQ(a.UpperBound(), -1);
    EXPECT_EQ(ErrorOf([&] { a.Redim(-1, 0); }), err::SubscriptOutOfRange);
}

// Bounds at the ends of a Long: the last element's index and the upper bound must be Longs.
TEST(Array, BoundsAtTheEndsOfALong) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // One element at INT32_MAX: its index and the upper bound are both the largest Long.
    const Array last(VarType::Int32, 1, kMax);
    EXPECT_EQ(last.UpperBound(), kMax);
    EXPECT_EQ(last.Get(kMax).ToInt32(), 0);
    const Array first(VarType::Int16, 2, kMin);
    EXPECT_EQ(first.UpperBound(), kMin + 1);
    EXPECT_EQ(ErrorOf([] { Array(VarType::Int32, 2, kMax); }), err::SubscriptOutOfRange);
    // kMax elements from 2 would end at kMax + 1.
    EXPECT_EQ(ErrorOf([] { Array(VarType::Int32, kMax, 2); }), err::SubscriptOutOfRange);
    // Empty, yet refused: its upper bound kMin - 1 is below the range.
    EXPECT_EQ(ErrorOf([] { Array(VarType::Int32, 0, kMin); }), err::SubscriptOutOfRange) << "its upper bound";
    Array a(VarType::Int16, 1);
    // Upper bound kMax - 1 + 3 - 1 is kMax + 1.
    EXPECT_EQ(ErrorOf([&] { a.Redim(3, kMax - 1); }), err::SubscriptOutOfRange);
    EXPECT_EQ(a.Size(), 1) << "a refused Redim changes nothing";
}

TEST(Array, VariantHoldsACopyAndAReferenceReachesTheCallersArray) {
    Array trace(VarType::Int16, 4);
    // Building a Variant from the array copies it, so changes through MutableArray leave trace
    // alone.
    Variant byValue = trace;
    byValue.MutableArray().Set(0, 9);
    EXPECT_EQ(trace.Get(0).ToInt16(), 0);

    // A reference Variant reaches trace itself, so the callee's writes land in the caller's array.
    Variant byRef = Variant::Ref(trace);
    EXPECT_EQ(byRef.Type(), VarType::Array);
    Array& callers = byRef.MutableArray();  // the callee fills the caller's array
    for (std::int32_t i = 0; i <= callers.UpperBound(); ++i) callers.Set(i, 100 + i);
    EXPECT_EQ(trace.Get(3).ToInt16(), 103);

    // Assigning through the reference replaces trace; an array of another element kind raises
    // TypeMismatch.
    byRef.Assign(Array::Of(VarType::Int16, {7}));
    EXPECT_EQ(trace.Size(), 1);
    EXPECT_EQ(ErrorOf([&] { byRef.Assign(Array::Of(VarType::Single, {7})); }), err::TypeMismatch);
    EXPECT_EQ(ErrorOf([&] { (void)Variant(1).ToArray(); }), err::TypeMismatch);
}

}  // namespace
