// The member table behind a dispatch interface: numbers, case-insensitive names and the
// handler of each invoke kind. DispatchTable<T> fills it with typed handlers.
//   table.Add(0, "Value", InvokeKind::PropertyGet, 0, handler);
//   Variant v = table.Invoke(&object, 0, InvokeKind::PropertyGet, args);
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace platform {

class MemberTable {
public:
    using Handler = std::function<Variant(void* self, Args& args)>;

    // Adds one accessor. Accessors of one number form one member and share its name.
    // `params` counts the arguments before a put's value. A clash of names, numbers
    // or kinds is a programming error (std::logic_error).
    void Add(DispId id, std::string_view name, InvokeKind kind, int params, Handler handler);

    // Methods and gets take up to `params` arguments, the missing ones padded onto
    // `args` as Variant::Missing(); puts take exactly `params` plus the value.
    Variant Invoke(void* self, DispId id, InvokeKind kind, Args& args) const;

    DispId IdOfName(std::string_view name) const;

    // What a table offers, for tools that call every member: per invoke kind the
    // argument count as Add took it, -1 for a kind the member lacks.
    struct MemberInfo {
        DispId id = 0;
        std::string name;
        std::array<int, 4> params{-1, -1, -1, -1};  // by InvokeKind
    };
    std::vector<MemberInfo> Members() const;
    // The table that answers `object`'s name look-ups, found by asking it for a name no
    // member has; nullptr when no table answers.
    static const MemberTable* Of(const Dispatch& object);

private:
    struct Accessor {
        int params = 0;
        Handler handler;
    };
    struct Member {
        std::string name;
        std::array<Accessor, 4> accessors;  // by InvokeKind
    };
    std::map<DispId, Member> members_;
};

}  // namespace platform
