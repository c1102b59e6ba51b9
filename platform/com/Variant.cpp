/*
 * Implements the Variant conversions. Each To... method first takes a direct path for its own
 * kind, then resolves references through Value and funnels numbers through NumericValue, which
 * turns every scalar kind into a double before rounding and range checks. A reference is a kind
 * tag plus an untyped pointer, so Ref, Value, Type and Assign must agree on which C++ type each
 * VarType points at. Objects convert through their default member, number 0 read as a property,
 * and failures raise AutomationError.
 */
#include "platform/com/Variant.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/base/AsciiText.h"
#include "platform/base/NumberText.h"
#include "platform/base/Rounding.h"
#include "platform/com/Dispatch.h"

namespace platform {

namespace {

// Marked noreturn, so a switch case that calls it needs no return of its own.
[[noreturn]] void Fail(int number) { throw AutomationError(number); }

// Text as a number, independent of the process locale: "." is the only decimal point.
double ParseNumber(std::string_view text) {
    const ParsedNumber number = ParseNumberText(text, DecimalSeparator::Point);
    // A failed parse raises the parser's own error number as the automation error.
    if (number.error != NumberTextError::None) Fail(static_cast<int>(number.error));
    return number.value;
}

template <class Int>
Int RoundToInteger(double value) {
    const double rounded = RoundHalfEven(value);
    // Checked after rounding: for Int16, 32767.4 rounds to 32767 and passes, while 32767.5 rounds
    // to the even 32768 and raises Overflow.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max())))
        Fail(err::Overflow);  // NaN lands here too
    return static_cast<Int>(rounded);
}

}  // namespace

Variant::Variant(Array v) : value_(std::move(v)) {}

Variant Variant::Missing() {
    Variant v;
    // MissingTag keeps an omitted argument apart from Empty, which converts to 0 while Missing
    // raises ArgumentNotOptional.
    v.value_ = MissingTag{};
    return v;
}

Variant Variant::FromAddress(std::intptr_t address) {
    Variant v;
    v.value_ = Addr{address};
    return v;
}

Variant Variant::MakeRef(VarType type, void* target) {
    Variant v;
    // Holds only a kind tag and a raw pointer, so the caller's variable must outlive every use of
    // this Variant.
    v.value_ = RefTo{type, target};
    return v;
}

Variant Variant::Ref(std::int16_t& target) { return MakeRef(VarType::Int16, &target); }
Variant Variant::Ref(std::int32_t& target) { return MakeRef(VarType::Int32, &target); }
Variant Variant::Ref(float& target) { return MakeRef(VarType::Single, &target); }
Variant Variant::Ref(double& target) { return MakeRef(VarType::Double, &target); }
Variant Variant::Ref(bool& target) { return MakeRef(VarType::Boolean, &target); }
Variant Variant::Ref(std::string& target) { return MakeRef(VarType::Text, &target); }
Variant Variant::Ref(DispatchPtr& target) { return MakeRef(VarType::Object, &target); }
Variant Variant::Ref(Array& target) { return MakeRef(VarType::Array, &target); }
Variant Variant::Ref(Variant& target) { return MakeRef(VarType::Variant, &target); }
// A separate name keeps it apart from Ref(std::int32_t&), which would have the same parameter type
// where intptr_t is int32_t.
Variant Variant::RefAddress(std::intptr_t& target) { return MakeRef(VarType::Address, &target); }

VarType Variant::Type() const {
    // The cases follow the order of value_'s alternatives, so reordering that std::variant means
    // renumbering these; index 11 is the reference.
    switch (value_.index()) {
        case 0: return VarType::Empty;
        case 1: return VarType::Missing;
        case 2: return VarType::Int16;
        case 3: return VarType::Int32;
        case 4: return VarType::Single;
        case 5: return VarType::Double;
        case 6: return VarType::Boolean;
        case 7: return VarType::Text;
        case 8: return VarType::Object;
        case 9: return VarType::Address;
        case 10: return VarType::Array;
        default: {
            const RefTo& ref = std::get<RefTo>(value_);
            // A reference to a Variant reports the kind that Variant holds, recursing through
            // chains of such references.
            if (ref.type == VarType::Variant) return static_cast<const Variant*>(ref.target)->Type();
            return ref.type;
        }
    }
}

Variant Variant::Value() const {
    const RefTo* ref = std::get_if<RefTo>(&value_);
    if (!ref) return *this;
    switch (ref->type) {
        // Copies the caller's variable into a plain Variant; a bool comes back through
        // Variant(bool) as -1 or 0.
        case VarType::Int16: return *static_cast<std::int16_t*>(ref->target);
        case VarType::Int32: return *static_cast<std::int32_t*>(ref->target);
        case VarType::Single: return *static_cast<float*>(ref->target);
        case VarType::Double: return *static_cast<double*>(ref->target);
        case VarType::Boolean: return *static_cast<bool*>(ref->target);
        case VarType::Text: return *static_cast<std::string*>(ref->target);
        case VarType::Object: return *static_cast<DispatchPtr*>(ref->target);
        // Wrapped with FromAddress so the value stays an Address instead of being taken as a
        // number.
        case VarType::Address: return FromAddress(*static_cast<std::intptr_t*>(ref->target));
        case VarType::Array: return *static_cast<Array*>(ref->target);
        default: return static_cast<const Variant*>(ref->target)->Value();
    }
}

Variant Variant::DefaultMember() const {
    // Reached only from the object cases of NumericValue and ToText; Nothing raises ObjectNotSet
    // before any call is made.
    const DispatchPtr& object = std::get<DispatchPtr>(value_);
    if (!object) Fail(err::ObjectNotSet);
    Args none;
    // The result is converted again by the caller, so an object whose default member is itself an
    // object recurses.
    return object->Invoke(0, InvokeKind::PropertyGet, none);
}

double Variant::NumericValue() const {
    switch (value_.index()) {
        // Empty counts as 0 and a Boolean as -1 or 0, so True converts to -1.
        case 0: return 0;
        case 1: Fail(err::ArgumentNotOptional);
        case 2: return std::get<std::int16_t>(value_);
        case 3: return std::get<std::int32_t>(value_);
        case 4: return std::get<float>(value_);
        case 5: return std::get<double>(value_);
        case 6: return std::get<Bool>(value_).value;
        case 7: return ParseNumber(std::get<std::string>(value_));
        case 8: return DefaultMember().NumericValue();
        case 9: return static_cast<double>(std::get<Addr>(value_).value);
        case 10: Fail(err::TypeMismatch);
        default: return Value().NumericValue();
    }
}

std::int16_t Variant::ToInt16() const {
    if (auto* v = std::get_if<std::int16_t>(&value_)) return *v;
    // A Boolean takes this path without rounding: True gives -1.
    if (auto* v = std::get_if<Bool>(&value_)) return v->value;
    return RoundToInteger<std::int16_t>(NumericValue());
}

std::int32_t Variant::ToInt32() const {
    if (auto* v = std::get_if<std::int32_t>(&value_)) return *v;
    return RoundToInteger<std::int32_t>(NumericValue());
}

float Variant::ToSingle() const {
    if (auto* v = std::get_if<float>(&value_)) return *v;
    const double value = NumericValue();
    // Only finite values are checked: 1e39 raises Overflow, while infinity and NaN pass on to
    // float unchanged.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) Fail(err::Overflow);
    return static_cast<float>(value);
}

double Variant::ToDouble() const { return NumericValue(); }

bool Variant::ToBool() const {
    // Resolved first, so text behind a reference also gets the True/False check below.
    if (IsByRef()) return Value().ToBool();
    if (auto* v = std::get_if<Bool>(&value_)) return v->value != 0;
    if (auto* text = std::get_if<std::string>(&value_)) {
        // Blanks are trimmed and case is ignored, so " true " is true; other text, such as "0",
        // goes on to be parsed as a number.
        const std::string_view s = TrimBlanks(*text);
        if (EqualsAsciiNoCase(s, "True")) return true;
        if (EqualsAsciiNoCase(s, "False")) return false;
    }
    return NumericValue() != 0;
}

std::string Variant::ToText() const {
    switch (value_.index()) {
        case 0: return {};
        case 1: Fail(err::ArgumentNotOptional);
        case 2: return std::to_string(std::get<std::int16_t>(value_));
        case 3: return std::to_string(std::get<std::int32_t>(value_));
        case 4: return NumberText(std::get<float>(value_));
        case 5: return NumberText(std::get<double>(value_), 15);
        // Unlike NumericValue, a Boolean becomes the words True or False, not -1 or 0.
        case 6: return std::get<Bool>(value_).value ? "True" : "False";
        case 7: return std::get<std::string>(value_);
        case 8: return DefaultMember().ToText();
        case 9: return std::to_string(std::get<Addr>(value_).value);
        case 10: Fail(err::TypeMismatch);
        default: return Value().ToText();
    }
}

DispatchPtr Variant::ToObject() const {
    if (auto* v = std::get_if<DispatchPtr>(&value_)) return *v;
    if (IsByRef()) return Value().ToObject();
    if (IsMissing()) Fail(err::ArgumentNotOptional);
    // Empty values and numbers alike raise TypeMismatch; only a missing argument gets its own
    // error.
    Fail(err::TypeMismatch);
}

std::intptr_t Variant::ToAddress() const {
    if (auto* v = std::get_if<Addr>(&value_)) return v->value;
    if (IsByRef()) return Value().ToAddress();
    // Any other value is rounded as an Int32, so 3.5 gives 4 and the text "4096" gives 4096; a
    // value outside 32 bits raises Overflow.
    return ToInt32();
}

const Array& Variant::ToArray() const {
    // Returns a reference into this Variant or into the caller's array, valid only as long as that
    // storage lives.
    if (auto* v = std::get_if<Array>(&value_)) return *v;
    if (auto* ref = std::get_if<RefTo>(&value_)) {
        if (ref->type == VarType::Array) return *static_cast<const Array*>(ref->target);
        if (ref->type == VarType::Variant) return static_cast<const Variant*>(ref->target)->ToArray();
    }
    if (IsMissing()) Fail(err::ArgumentNotOptional);
    Fail(err::TypeMismatch);
}

// For a held array this Variant is non-const, so the cast only undoes ToArray's const; behind a
// reference it yields the caller's array itself.
Array& Variant::MutableArray() { return const_cast<Array&>(ToArray()); }

Variant Variant::ChangeType(VarType type) const {
    switch (type) {
        case VarType::Empty: return {};
        case VarType::Missing: return Missing();
        case VarType::Int16: return ToInt16();
        case VarType::Int32: return ToInt32();
        case VarType::Single: return ToSingle();
        case VarType::Double: return ToDouble();
        case VarType::Boolean: return ToBool();
        case VarType::Text: return ToText();
        case VarType::Object: return ToObject();
        case VarType::Address: return FromAddress(ToAddress());
        // Returns a copy of the array, not the reference that ToArray gives.
        case VarType::Array: return ToArray();
        case VarType::Variant: return Value();
    }
    // Reached only for a type value outside the enumerators.
    Fail(err::TypeMismatch);
}

void Variant::Assign(const Variant& value) {
    const RefTo* ref = std::get_if<RefTo>(&value_);
    if (!ref) {
        *this = value.Value();
        return;
    }
    switch (ref->type) {
        // Each conversion finishes before the write, so a failed conversion leaves the caller's
        // variable unchanged.
        case VarType::Int16: *static_cast<std::int16_t*>(ref->target) = value.ToInt16(); return;
        case VarType::Int32: *static_cast<std::int32_t*>(ref->target) = value.ToInt32(); return;
        case VarType::Single: *static_cast<float*>(ref->target) = value.ToSingle(); return;
        case VarType::Double: *static_cast<double*>(ref->target) = value.ToDouble(); return;
        case VarType::Boolean: *static_cast<bool*>(ref->target) = value.ToBool(); return;
        case VarType::Text: *static_cast<std::string*>(ref->target) = value.ToText(); return;
        case VarType::Object: *static_cast<DispatchPtr*>(ref->target) = value.ToObject(); return;
        case VarType::Address: *static_cast<std::intptr_t*>(ref->target) = value.ToAddress(); return;
        case VarType::Array: {
            // A typed array takes only an array of its own kind, as in the run time.
            Array& target = *static_cast<Array*>(ref->target);
            const Array& source = value.ToArray();
            // Element kinds must match exactly: a Single array refuses a Double array even if
            // every element would fit.
            if (source.ElementType() != target.ElementType()) Fail(err::TypeMismatch);
            // Skips copying an array onto itself, which happens when value refers to the same
            // array.
            if (&source != &target) target = source;
            return;
        }
        // A Variant target takes the resolved value, so it never ends up holding a reference.
        default: *static_cast<Variant*>(ref->target) = value.Value(); return;
    }
}

}  // namespace platform
