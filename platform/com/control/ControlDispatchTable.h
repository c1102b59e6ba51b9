// A control's dispatch table: numbers, names and accessors as in DispatchTable, plus
// when each accessor is available. Outside it the accessor raises the framework's
// not-supported error: 394 for a get, 383 for a put.
//   static const auto table = ControlDispatchTable<Gauge>()
//       .Property(1, "Range", Access::Always, Access::Always, getRange, putRange)
//       .ReadOnly(2, "Peak", Access::RunTime, getPeak);
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/AsciiText.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/control/Control.h"

namespace platform::com {

enum class Access { Always, RunTime, DesignTime, Never };

template <class T>  // T derives from Control
class ControlDispatchTable {
public:
    // getter(T&) -> value; setter(T&, const Variant& value).
    template <class G, class S>
    ControlDispatchTable& Property(DispId id, std::string_view name, Access get, Access put, G getter, S setter) {
        table_.Get(id, name, [get, getter](T& self) {
            CheckGet(self, get);
            return getter(self);
        });
        table_.Put(id, name, [put, setter](T& self, const Variant& value) {
            CheckPut(self, put);
            setter(self, value);
        });
        return *this;
    }

    // A put always raises the read-only error.
    template <class G>
    ControlDispatchTable& ReadOnly(DispId id, std::string_view name, Access get, G getter) {
        return Property(id, name, get, Access::Never, std::move(getter), [](T&, const Variant&) {});
    }

    // A get always raises the write-only error.
    template <class S>
    ControlDispatchTable& WriteOnly(DispId id, std::string_view name, Access put, S setter) {
        return Property(id, name, Access::Never, put, [](T&) { return Variant(); }, std::move(setter));
    }

    // getter(T&, Args& indexes) -> value; setter(T&, Args& args), indexes first, value last.
    template <class G, class S>
    ControlDispatchTable& IndexedProperty(DispId id, std::string_view name, int indexes, Access get, Access put,
                                          G getter, S setter) {
        table_.IndexedGet(id, name, indexes, [get, getter](T& self, Args& args) {
            CheckGet(self, get);
            return getter(self, args);
        });
        table_.IndexedPut(id, name, indexes, [put, setter](T& self, Args& args) {
            CheckPut(self, put);
            setter(self, args);
        });
        return *this;
    }

    // method(T&, Args& args) -> void or a value; available at design and run time.
    template <class M>
    ControlDispatchTable& Method(DispId id, std::string_view name, int params, M method) {
        table_.Method(id, name, params, std::move(method));
        return *this;
    }

    // A second name that resolves to member `id`.
    ControlDispatchTable& Alias(std::string_view name, DispId id) {
        aliases_[AsciiLower(name)] = id;
        return *this;
    }

    Variant Invoke(T& self, DispId id, InvokeKind kind, Args& args) const { return table_.Invoke(self, id, kind, args); }

    DispId IdOfName(std::string_view name) const {
        if (auto it = aliases_.find(AsciiLower(name)); it != aliases_.end()) return it->second;
        return table_.IdOfName(name);
    }

private:
    static bool Allowed(const Control& self, Access access) {
        switch (access) {
            case Access::Always: return true;
            case Access::RunTime: return !self.IsDesignTime();
            case Access::DesignTime: return self.IsDesignTime();
            case Access::Never: return false;
        }
        return false;
    }
    static void CheckGet(const Control& self, Access access) {
        if (!Allowed(self, access)) throw AutomationError(err::GetNotSupported);
    }
    static void CheckPut(const Control& self, Access access) {
        if (!Allowed(self, access)) throw AutomationError(err::SetNotSupported);
    }

    DispatchTable<T> table_;
    std::map<std::string, DispId> aliases_;
};

}  // namespace platform::com
