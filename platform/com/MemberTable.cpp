#include "platform/com/MemberTable.h"

#include <stdexcept>

#include "platform/com/AutomationError.h"
#include "platform/base/AsciiText.h"

namespace platform {

namespace {

std::size_t Slot(InvokeKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

void MemberTable::Add(DispId id, std::string_view name, InvokeKind kind, int params, Handler handler) {
    if (params < 0 || !handler) throw std::logic_error("bad accessor for member " + std::string(name));
    for (const auto& [otherId, other] : members_) {
        if (otherId != id && EqualsAsciiNoCase(other.name, name))
            throw std::logic_error("member name used twice: " + std::string(name));
    }
    Member& member = members_[id];
    if (member.name.empty()) {
        member.name = name;
    } else if (!EqualsAsciiNoCase(member.name, name)) {
        throw std::logic_error("member " + std::to_string(id) + " has two names");
    }
    Accessor& accessor = member.accessors[Slot(kind)];
    if (accessor.handler) throw std::logic_error("accessor given twice for " + std::string(name));
    accessor = Accessor{params, std::move(handler)};
}

Variant MemberTable::Invoke(void* self, DispId id, InvokeKind kind, Args& args) const {
    const auto found = members_.find(id);
    if (found == members_.end()) throw AutomationError(err::MemberNotSupported);
    const Accessor& accessor = found->second.accessors[Slot(kind)];
    if (!accessor.handler) throw AutomationError(err::MemberNotSupported);
    const std::size_t params = static_cast<std::size_t>(accessor.params);
    if (kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef) {
        if (args.size() != params + 1) throw AutomationError(err::WrongArgumentCount);
    } else {
        if (args.size() > params) throw AutomationError(err::WrongArgumentCount);
        args.resize(params, Variant::Missing());
    }
    return accessor.handler(self, args);
}

DispId MemberTable::IdOfName(std::string_view name) const {
    for (const auto& [id, member] : members_)
        if (EqualsAsciiNoCase(member.name, name)) return id;
    throw AutomationError(err::MemberNotSupported);
}

}  // namespace platform
