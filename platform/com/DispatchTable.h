// The dispatch interface of a class T, declared as a table: number, name and accessors.
// Handlers receive the object; a class forwards Invoke and GetIdOfName to its table.
//   static const auto table = DispatchTable<Gauge>()
//       .Property(0, "Value", [](Gauge& g) { return g.value; }, [](Gauge& g, const Variant& v) { g.value = v.ToSingle(); })
//       .Method(3, "Reset", 0, [](Gauge& g, Args&) { g.value = 0; });
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/com/Dispatch.h"
#include "platform/com/MemberTable.h"

namespace platform {

template <class T>
class DispatchTable {
public:
    // getter(T&) -> anything a Variant is made from.
    template <class G>
    DispatchTable& Get(DispId id, std::string_view name, G getter) {
        table_.Add(id, name, InvokeKind::PropertyGet, 0,
                   [getter](void* self, Args&) { return Variant(getter(*static_cast<T*>(self))); });
        return *this;
    }

    // setter(T&, const Variant& value).
    template <class S>
    DispatchTable& Put(DispId id, std::string_view name, S setter) {
        table_.Add(id, name, InvokeKind::PropertyPut, 0, Setter(std::move(setter)));
        return *this;
    }

    template <class G, class S>
    DispatchTable& Property(DispId id, std::string_view name, G getter, S setter) {
        return Get(id, name, std::move(getter)).Put(id, name, std::move(setter));
    }

    // Object assignment; setter(T&, const Variant& object).
    template <class S>
    DispatchTable& PutRef(DispId id, std::string_view name, S setter) {
        table_.Add(id, name, InvokeKind::PropertyPutRef, 0, Setter(std::move(setter)));
        return *this;
    }

    // method(T&, Args& args) -> void or a value; args holds `params` entries.
    template <class M>
    DispatchTable& Method(DispId id, std::string_view name, int params, M method) {
        table_.Add(id, name, InvokeKind::Method, params, WithArgs(std::move(method)));
        return *this;
    }

    // Properties with index arguments: getter(T&, Args& indexes) -> value;
    // setter(T&, Args& args) with the indexes first and the value last.
    template <class G>
    DispatchTable& IndexedGet(DispId id, std::string_view name, int indexes, G getter) {
        table_.Add(id, name, InvokeKind::PropertyGet, indexes, WithArgs(std::move(getter)));
        return *this;
    }
    template <class S>
    DispatchTable& IndexedPut(DispId id, std::string_view name, int indexes, S setter) {
        table_.Add(id, name, InvokeKind::PropertyPut, indexes, WithArgs(std::move(setter)));
        return *this;
    }

    Variant Invoke(T& self, DispId id, InvokeKind kind, Args& args) const {
        return table_.Invoke(&self, id, kind, args);
    }
    DispId IdOfName(std::string_view name) const { return table_.IdOfName(name); }

private:
    template <class S>
    static MemberTable::Handler Setter(S setter) {
        return [setter](void* self, Args& args) {
            setter(*static_cast<T*>(self), static_cast<const Variant&>(args.back()));
            return Variant();
        };
    }

    template <class F>
    static MemberTable::Handler WithArgs(F f) {
        return [f](void* self, Args& args) {
            if constexpr (std::is_void_v<std::invoke_result_t<const F&, T&, Args&>>) {
                f(*static_cast<T*>(self), args);
                return Variant();
            } else {
                return Variant(f(*static_cast<T*>(self), args));
            }
        };
    }

    MemberTable table_;
};

}  // namespace platform
