/*
 * Tests of Variant's conversions, text forms, kinds and references. Outcome turns each conversion
 * into one string, either the value or "error N" for a raised AutomationError, so Check can
 * compare results and errors in a single column. Check runs a table of input variants through one
 * converter and labels each failure with the case index. Each TEST covers one family: Int16
 * rounding and range, Int32 and Single ranges, booleans, number formatting, kinds and addresses,
 * and by-reference variants.
 */
#include "platform/com/Variant.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Array;
using platform::AutomationError;
using platform::Variant;
using platform::VarType;
namespace err = platform::err;

// "value" or "error N": one column for results and raised errors alike.
template <class F>
std::string Outcome(F convert) {
    // Only AutomationError is caught, so any other exception escapes and fails the test.
    try {
        auto result = convert();
        // The branch is chosen by the converter's return type. Strings pass through, bools print
        // as "true" or "false", and every other number goes through Variant(double).ToText, so an
        // Int16 result of 2 prints "2" just as a double would.
        if constexpr (std::is_same_v<decltype(result), std::string>) {
            return result;
        } else if constexpr (std::is_same_v<decltype(result), bool>) {
            return result ? "true" : "false";
        } else {
            return Variant(static_cast<double>(result)).ToText();
        }
    } catch (const AutomationError& e) {
        return "error " + std::to_string(e.Number());
    }
}

// Each literal converts implicitly, so {2.5, ...} holds a Double, {0.5f, ...} a Single and {"2.5",
// ...} a Text.
struct Case {
    Variant in;
    std::string expected;
};

void Check(const std::vector<Case>& cases, const std::function<std::string(const Variant&)>& convert) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The input's own text goes through Outcome because ToText raises for some inputs, such as
        // Missing.
        SCOPED_TRACE("case " + std::to_string(i) + ": " + Outcome([&] { return cases[i].in.ToText(); }));
        EXPECT_EQ(convert(cases[i].in), cases[i].expected);
    }
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding comes before the range
// check, so 32767.5 becomes 32768 and overflows. Text is parsed as a number and then rounded, so
// "-7.5" gives -8.
TEST(Variant, ToInt16RoundsHalvesToEvenAndGuardsItsRange) {
    Check(
        {
            {2.5, "2"},
            {3.5, "4"},
            {-2.5, "-2"},
            {0.5f, "0"},
            {1.5f, "2"},
            {2.4999, "2"},
            {32767.4, "32767"},
            {32767.5, "error 6"},  // rounds to 32768
            {-32768.5, "-32768"},  // rounds to the even -32768
            {-32768.6, "error 6"},
            {40000, "error 6"},
            {std::numeric_limits<double>::quiet_NaN(), "error 6"},
            {"2.5", "2"},
            {" 12 ", "12"},
            {"1e3", "1000"},
            {"-7.5", "-8"},
            {"abc", "error 13"},
            {"", "error 13"},
            {"1,5", "error 13"},  // "." is the only decimal point
            {"inf", "error 13"},
            {"12abc", "error 13"},
            {Variant(), "0"},
            {true, "-1"},
            {false, "0"},
            {Variant::Missing(), "error 449"},
            {Array(VarType::Int16, 2), "error 13"},
        },
        [](const Variant& v) { return Outcome([&] { return v.ToInt16(); }); });
}

// The Int32 edge behaves like Int16's: 2147483647.5 rounds up past the maximum. An address of
// 1<<40 does not fit in 32 bits.
TEST(Variant, ToInt32AndToSingleGuardTheirRanges) {
    Check(
        {
            {2147483646.5, "2147483646"},
            {2147483647.5, "error 6"},
            {-2147483648.0, "-2147483648"},
            {std::int16_t{-5}, "-5"},
            {"-70000", "-70000"},
            {Variant::FromAddress(std::intptr_t{1} << 40), "error 6"},
        },
        [](const Variant& v) { return Outcome([&] { return v.ToInt32(); }); });
    // "1e400" overflows even though the text parses as a number.
    Check(
        {
            {1e39, "error 6"},
            {"3.25", "3.25"},
            {"+1.5E2", "150"},
            {".5", "0.5"},
            {"1e400", "error 6"},
            {true, "-1"},
        },
        [](const Variant& v) { return Outcome([&] { return v.ToSingle(); }); });
}

// Any nonzero number is true, and true reads back as -1 in every numeric type.
TEST(Variant, BooleanIsMinusOneOrZero) {
    Check(
        {
            {std::int16_t{5}, "true"},
            {0.0, "false"},
            {0.25f, "true"},
            {"True", "true"},
            {" false ", "false"},
            {"0", "false"},
            {"-1", "true"},
            {"yes", "error 13"},
            {Variant(), "false"},
        },
        [](const Variant& v) { return Outcome([&] { return v.ToBool(); }); });

    EXPECT_EQ(Variant(true).ToInt16(), -1);
    EXPECT_EQ(Variant(true).ToDouble(), -1.0);
    // ChangeType stores 7 as true, which then reads as -1, not 7.
    const Variant fromNumber = Variant(7).ChangeType(VarType::Boolean);
    EXPECT_EQ(fromNumber.Type(), VarType::Boolean);
    EXPECT_EQ(fromNumber.ToInt32(), -1);
    EXPECT_EQ(Variant(0.0).ChangeType(VarType::Boolean).ToInt32(), 0);
}

// Singles print with seven significant digits and Doubles with fifteen: 1/3 gives 0.3333333 and
// 0.333333333333333, and 0.1+0.2 rounds to "0.3". 1e16 switches to exponent form, and negative
// zero prints "0".
TEST(Variant, NumberToText) {
    Check(
        {
            {std::int16_t{3}, "3"},
            {-40000, "-40000"},
            {22.5f, "22.5"},
            {30.0f, "30"},
            {119.8f, "119.8"},  // seven digits: no float noise
            {0.1f, "0.1"},
            {1.0f / 3, "0.3333333"},
            {0.1 + 0.2, "0.3"},
            {1.0 / 3, "0.333333333333333"},
            {1e16, "1E+16"},
            {-0.0, "0"},
            {true, "True"},
            {false, "False"},
            {Variant(), ""},
            {Variant::FromAddress(1234), "1234"},
            {"text", "text"},
            {Variant::Missing(), "error 449"},
        },
        [](const Variant& v) { return Outcome([&] { return v.ToText(); }); });
}

TEST(Variant, KindsAndObjects) {
    EXPECT_EQ(Variant().Type(), VarType::Empty);
    EXPECT_TRUE(Variant::Missing().IsMissing());
    EXPECT_EQ(Variant(std::int16_t{1}).Type(), VarType::Int16);
    EXPECT_EQ(Variant(1).Type(), VarType::Int32);
    EXPECT_EQ(Variant(1.0f).Type(), VarType::Single);
    EXPECT_EQ(Variant(1.0).Type(), VarType::Double);
    EXPECT_EQ(Variant("a").Type(), VarType::Text);
    EXPECT_EQ(Variant(nullptr).Type(), VarType::Object);
    EXPECT_EQ(Variant(nullptr).ToObject(), nullptr);
    EXPECT_EQ(Variant::FromAddress(8).Type(), VarType::Address);
    EXPECT_EQ(Variant(Array()).Type(), VarType::Array);

    // A real stack address checks that FromAddress and ToAddress round-trip a full pointer width.
    int records[4] = {};
    const auto address = reinterpret_cast<std::intptr_t>(records);
    EXPECT_EQ(Variant::FromAddress(address).ToAddress(), address);
    // A plain Int32 also converts to an address by value.
    EXPECT_EQ(Variant(std::int32_t{77}).ToAddress(), 77);

    // A non-object value cannot become an object.
    EXPECT_THROW((void)Variant(3).ToObject(), AutomationError);
    try {
        (void)Variant(nullptr).ToInt16();  // Nothing has no default value
        ADD_FAILURE();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::ObjectNotSet);
    }
}

// A reference reads the caller's variable live at each access and converts on each write to that
// variable's own type.
TEST(Variant, ReferenceReadsAndWritesTheCallersVariable) {
    std::int16_t count = 1;
    Variant ref = Variant::Ref(count);
    EXPECT_TRUE(ref.IsByRef());
    EXPECT_EQ(ref.Type(), VarType::Int16);
    count = 4;
    EXPECT_EQ(ref.ToInt32(), 4);  // live, not a copy
    Variant copy = ref;           // a copied reference still points at the variable
    // The value is converted to Int16 before it is stored: 2.5 rounds half-even to 2.
    copy.Assign(2.5);
    EXPECT_EQ(count, 2);
    try {
        ref.Assign(40000);
        ADD_FAILURE();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::Overflow);
    }
    // A write that overflows leaves the variable as it was.
    EXPECT_EQ(count, 2);

    bool flag = false;
    Variant flagRef = Variant::Ref(flag);
    // Any nonzero value stores true.
    flagRef.Assign(5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(flagRef.Type(), VarType::Boolean);
    EXPECT_EQ(flagRef.ToInt16(), -1);

    std::string text;
    // A string variable takes the text form of the value, "3.5".
    Variant::Ref(text).Assign(3.5f);
    EXPECT_EQ(text, "3.5");
    text = " true";
    EXPECT_TRUE(Variant::Ref(text).ToBool());

    std::intptr_t address = 0;
    int buffer[2] = {};
    // RefAddress writes the full address into an intptr_t variable.
    Variant::RefAddress(address).Assign(Variant::FromAddress(reinterpret_cast<std::intptr_t>(buffer)));
    EXPECT_EQ(address, reinterpret_cast<std::intptr_t>(buffer));

    Variant any = Variant::Missing();
    Variant anyRef = Variant::Ref(any);
    EXPECT_TRUE(anyRef.IsMissing());
    anyRef.Assign("x");  // a variant variable takes the value as it is
    EXPECT_EQ(any.Type(), VarType::Text);
    EXPECT_EQ(anyRef.ToText(), "x");

    Variant plain = 1;
    plain.Assign(Variant::Ref(count));  // not a reference: takes the value
    EXPECT_FALSE(plain.IsByRef());
    EXPECT_EQ(plain.Type(), VarType::Int16);
}

}  // namespace
