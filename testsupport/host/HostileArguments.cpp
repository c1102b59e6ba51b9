/*
 * Builds a fixed catalogue of awkward arguments for calling automation members. Each Value pairs a
 * description with a maker that turns an Arena into a Variant. Plain values ignore the arena.
 * By-reference values first append their referent to one of the arena's stores, then return a
 * reference to that new element. Values() and Baselines() each build their list once and hand out
 * the same list afterwards, while every maker call produces a new Variant.
 */
#include "testsupport/host/HostileArguments.h"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/com/AutomationError.h"
#include "platform/com/VarType.h"

namespace testsupport {

namespace {

using platform::Array;
using platform::Variant;
using platform::VarType;
using Arena = HostileArguments::Arena;

// An object of no kind a member expects: it has no members at all.
class Stranger : public platform::Dispatch {
public:
    // Every invocation throws MemberNotSupported, whatever the id or kind, so any use of the
    // object as a member's argument fails.
    Variant InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    // Name lookups fail the same way, so the object can't be queried for members.
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

template <class T>
HostileArguments::Value Plain(std::string what, T value) {
    return {std::move(what), [value](Arena&) { return Variant(value); }};
}

template <class T, class Store>
HostileArguments::Value ByRef(std::string what, T value, Store Arena::*store) {
    return {"ByRef " + what, [value, store](Arena& arena) {
                auto& slot = (arena.*store).emplace_back(value);
                return Variant::Ref(slot);
            }};
}

HostileArguments::Value ArrayValue(std::string what, std::function<Array()> make) {
    // make runs on every call, so each Variant wraps a newly built array.
    return {what, [make](Arena&) { return Variant(make()); }};
}

HostileArguments::Value ArrayRef(std::string what, std::function<Array()> make) {
    // The array is stored in arena.arrays and the Variant refers to that stored element.
    return {"ByRef " + what, [make](Arena& arena) { return Variant::Ref(arena.arrays.emplace_back(make())); }};
}

// Each name and maker pair here becomes two Values in MakeValues: one by value and one by
// reference.
std::vector<std::pair<std::string, std::function<Array()>>> HostileArrays() {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    return {
        {"empty array", [] { return Array(); }},
        {"empty Integer array", [] { return Array(VarType::Int16, 0); }},
        {"one Single", [] { return Array(VarType::Single, 1); }},
        {"Single NaNs", [] { return Array::Of(VarType::Single, {std::nanf(""), -INFINITY, INFINITY}); }},
        {"Integer extremes", [] { return Array::Of(VarType::Int16, {std::int16_t{-32768}, std::int16_t{32767}, std::int16_t{-1}}); }},
        {"Long extremes", [] { return Array::Of(VarType::Int32, {kMin, kMax, std::int32_t{-1}}); }},
        {"two texts", [] { return Array(VarType::Text, 2); }},
        {"objects", [] { return Array(VarType::Object, 2); }},
        {"Integers from -5", [] { return Array(VarType::Int16, 3, -5); }},
        {"Singles from 1000", [] { return Array(VarType::Single, 4, 1000); }},
        {"one Long at INT32_MAX", [] { return Array(VarType::Int32, 1, kMax); }},
        {"one Integer at INT32_MIN", [] { return Array(VarType::Int16, 1, kMin); }},
    };
}

// The list holds 44 entries in this order: 24 plain scalars and texts, 7 special Variants (Empty,
// Missing, Nothing, a Stranger, three addresses), then 13 by-reference values. It then appends 24
// array entries, two for each of the 12 hostile arrays, for 68 in all.
std::vector<HostileArguments::Value> MakeValues() {
    using L = std::numeric_limits<std::int32_t>;
    using S = std::numeric_limits<std::int16_t>;
    // NaN and infinity are computed once here and shared by the plain and the by-reference
    // entries.
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const float infF = std::numeric_limits<float>::infinity();
    const double nanD = std::numeric_limits<double>::quiet_NaN();
    const double infD = std::numeric_limits<double>::infinity();
    std::vector<HostileArguments::Value> v = {
        Plain("Integer -1", std::int16_t{-1}),
        Plain("Integer 0", std::int16_t{0}),
        Plain("Integer 32767", S::max()),
        Plain("Integer -32768", S::min()),
        Plain("Long -1", std::int32_t{-1}),
        Plain("Long 65536", std::int32_t{65536}),
        Plain("Long INT32_MIN", L::min()),
        Plain("Long INT32_MAX", L::max()),
        Plain("Single NaN", nanF),
        Plain("Single +inf", infF),
        Plain("Single -inf", -infF),
        Plain("Single max", std::numeric_limits<float>::max()),
        Plain("Single lowest", std::numeric_limits<float>::lowest()),
        Plain("Single denormal", std::numeric_limits<float>::denorm_min()),
        Plain("Double NaN", nanD),
        Plain("Double +inf", infD),
        Plain("Double 1e300", 1e300),
        Plain("Double -1e300", -1e300),
        Plain("Double 2^31", 2147483648.0),
        Plain("True", true),
        Plain("empty text", std::string()),
        Plain("long text", std::string(70000, 'x')),
        Plain("path climbing out", std::string("C:\\..\\..\\..\\escape.txt")),
        Plain("numeric text 1e39", std::string("1e39")),
        {"Empty", [](Arena&) { return Variant(); }},
        {"Missing", [](Arena&) { return Variant::Missing(); }},
        {"Nothing", [](Arena&) { return Variant(nullptr); }},
        {"object of no kind", [](Arena&) { return Variant(std::make_shared<Stranger>()); }},
        {"address 0", [](Arena&) { return Variant::FromAddress(0); }},
        {"address 0x1234", [](Arena&) { return Variant::FromAddress(0x1234); }},
        {"address INTPTR_MAX", [](Arena&) { return Variant::FromAddress(std::numeric_limits<std::intptr_t>::max()); }},
        ByRef("Integer -1", std::int16_t{-1}, &Arena::shorts),
        ByRef("Integer 32767", S::max(), &Arena::shorts),
        ByRef("Long INT32_MIN", L::min(), &Arena::longs),
        ByRef("Long INT32_MAX", L::max(), &Arena::longs),
        ByRef("Single NaN", nanF, &Arena::singles),
        ByRef("Single +inf", infF, &Arena::singles),
        ByRef("Double NaN", nanD, &Arena::doubles),
        ByRef("Boolean", true, &Arena::bools),
        ByRef("empty text", std::string(), &Arena::texts),
        ByRef("long text", std::string(70000, 'x'), &Arena::texts),
        ByRef("Empty", Variant(), &Arena::variants),
        ByRef("Nothing", platform::DispatchPtr(), &Arena::objects),
        {"ByRef address 0", [](Arena& arena) { return Variant::RefAddress(arena.addresses.emplace_back(0)); }},
    };
    // The two forms of each array are adjacent. For example, "Single NaNs" is followed directly by
    // "ByRef Single NaNs".
    for (const auto& [what, make] : HostileArrays()) {
        v.push_back(ArrayValue(what, make));
        v.push_back(ArrayRef(what, make));
    }
    return v;
}

}  // namespace

const std::vector<HostileArguments::Value>& HostileArguments::Values() {
    // This function-local static is initialised once on the first call, and C++ makes that
    // initialisation thread-safe. Every later call returns the same vector.
    static const std::vector<Value> values = MakeValues();
    return values;
}

const std::vector<HostileArguments::Value>& HostileArguments::Baselines() {
    // Four ordinary values: a small Integer, a one-letter text, and two arrays passed by
    // reference, one with ten Singles and one empty Integer array. The empty Integer array also
    // appears among the hostile arrays.
    static const std::vector<Value> values = {
        Plain("Integer 1", std::int16_t{1}),
        Plain("text", std::string("a")),
        ArrayRef("ten Singles", [] { return Array(VarType::Single, 10); }),
        ArrayRef("empty Integer array", [] { return Array(VarType::Int16, 0); }),
    };
    return values;
}

}  // namespace testsupport
