// A value crossing the automation boundary: empty, missing, a number, Boolean, text, object,
// address or array, or a reference through which the callee writes a caller's variable back.
//   Variant v = std::int16_t{3};            // v.ToText() == "3", v.ToSingle() == 3.0f
//   float gain = 0;  Variant ref = Variant::Ref(gain);
//   ref.Assign(12.5);                       // writes back: gain == 12.5f
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/VarType.h"

namespace platform {

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

class Variant {
public:
    Variant() = default;  // Empty
    Variant(std::int16_t v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(Bool{static_cast<std::int16_t>(v ? -1 : 0)}) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(std::nullptr_t) : value_(DispatchPtr()) {}  // the object Nothing
    template <class D>
        requires std::is_convertible_v<D*, Dispatch*>
    Variant(std::shared_ptr<D> object) : value_(DispatchPtr(std::move(object))) {}
    Variant(Array v);
    // A raw pointer would silently become a Boolean; addresses go through FromAddress.
    template <class P>
    Variant(P*) = delete;

    static Variant Missing();
    static Variant FromAddress(std::intptr_t address);

    // References to a caller's variable: the callee reads it and writes back with Assign.
    static Variant Ref(std::int16_t& target);
    static Variant Ref(std::int32_t& target);
    static Variant Ref(float& target);
    static Variant Ref(double& target);
    static Variant Ref(bool& target);  // seen as Boolean -1/0
    static Variant Ref(std::string& target);
    static Variant Ref(DispatchPtr& target);
    static Variant Ref(Array& target);
    static Variant Ref(Variant& target);
    static Variant RefAddress(std::intptr_t& target);

    // The kind of the value, seen through a reference.
    [[nodiscard]] VarType Type() const;
    bool IsByRef() const { return std::holds_alternative<RefTo>(value_); }
    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsMissing() const { return Type() == VarType::Missing; }

    // Conversions as the automation run time makes them: integers round halves to even
    // and raise Overflow out of range; text must be a number ("." decimal) or raises
    // TypeMismatch; Empty is 0, "" or False; an object yields its default member (number 0);
    // a missing argument raises ArgumentNotOptional.
    [[nodiscard]] std::int16_t ToInt16() const;
    [[nodiscard]] std::int32_t ToInt32() const;
    [[nodiscard]] float ToSingle() const;
    [[nodiscard]] double ToDouble() const;
    [[nodiscard]] bool ToBool() const;
    [[nodiscard]] std::string ToText() const;
    [[nodiscard]] DispatchPtr ToObject() const;  // TypeMismatch unless an object; Nothing gives nullptr
    [[nodiscard]] std::intptr_t ToAddress() const;
    [[nodiscard]] const Array& ToArray() const;  // TypeMismatch unless an array
    [[nodiscard]] Array& MutableArray();         // the held array, or the caller's behind a reference

    // The object as the interface D; TypeMismatch when it does not implement D.
    template <class D>
    [[nodiscard]] std::shared_ptr<D> ToObjectOf() const {
        DispatchPtr object = ToObject();
        if (!object) return nullptr;
        auto typed = std::dynamic_pointer_cast<D>(object);
        if (!typed) throw AutomationError(err::TypeMismatch);
        return typed;
    }

    // This value converted to `type` (VarType::Variant: the value itself, reference resolved).
    [[nodiscard]] Variant ChangeType(VarType type) const;
    // The value, with a reference resolved.
    [[nodiscard]] Variant Value() const;

    // Through a reference: converts `value` to the referenced kind and writes the caller's
    // variable. Otherwise: replaces this value.
    void Assign(const Variant& value);

private:
    struct MissingTag {};
    struct Bool {
        std::int16_t value;
    };
    struct Addr {
        std::intptr_t value;
    };
    struct RefTo {
        VarType type;
        void* target;
    };
    static Variant MakeRef(VarType type, void* target);
    double NumericValue() const;
    Variant DefaultMember() const;

    std::variant<std::monostate, MissingTag, std::int16_t, std::int32_t, float, double, Bool, std::string,
                 DispatchPtr, Addr, Array, RefTo>
        value_;
};

}  // namespace platform
