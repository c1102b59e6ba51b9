// The arguments a careless host passes: numbers at the ends of their ranges, NaN and
// infinities, empty and odd arrays, empty and very long text, missing arguments, objects
// of the wrong kind and references to all of these. Each is made afresh per call into
// an arena that keeps referenced variables alive for that call.
//   HostileArguments::Arena arena;
//   for (const auto& h : HostileArguments::Values()) args[i] = h.make(arena);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/Array.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace testsupport {

class HostileArguments {
public:
    // Storage behind by-reference arguments, for the length of one call.
    struct Arena {
        std::deque<std::int16_t> shorts;
        std::deque<std::int32_t> longs;
        std::deque<float> singles;
        std::deque<double> doubles;
        std::deque<bool> bools;
        std::deque<std::string> texts;
        std::deque<platform::Array> arrays;
        std::deque<platform::Variant> variants;
        std::deque<platform::DispatchPtr> objects;
        std::deque<std::intptr_t> addresses;
    };
    struct Value {
        std::string what;
        std::function<platform::Variant(Arena&)> make;
    };

    // Every hostile value, by value and by reference.
    static const std::vector<Value>& Values();
    // Plausible values the other positions hold while one position is hostile: a small
    // number, text, and arrays by reference for members that fill one.
    static const std::vector<Value>& Baselines();
};

}  // namespace testsupport
