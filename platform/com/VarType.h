// The kinds of value an automation Variant can hold, and the element kinds of an Array.
//   if (v.Type() == VarType::Int16) ...
//   Array steps(VarType::Single, 5);
#pragma once

#include <cstdint>

namespace platform {

enum class VarType : std::uint8_t {
    Empty,    // never assigned: 0, "" or False
    Missing,  // an omitted optional argument
    Int16,
    Int32,
    Single,
    Double,
    Boolean,  // held as -1 (True) or 0 (False)
    Text,     // UTF-8
    Object,   // shared reference to a Dispatch, or Nothing
    Address,  // pointer-sized integer: the address of the caller's own records
    Array,
    Variant,  // array element or reference target that holds any kind
};

}  // namespace platform
