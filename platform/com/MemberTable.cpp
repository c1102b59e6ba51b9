/*
 * Stores one entry per dispatch number, each with a case-insensitive name and up to four
 * accessors, one slot per InvokeKind, and dispatches calls to them after checking argument counts.
 * Add enforces that names and numbers pair one to one and that no slot is filled twice. IdOfName
 * doubles as a probe: Of raises a thread-local flag, asks an object for a name, and learns which
 * table, if any, did the look-up.
 */
#include "platform/com/MemberTable.h"

#include <stdexcept>

#include "platform/com/AutomationError.h"
#include "platform/base/AsciiText.h"

namespace platform {

namespace {

// The enum value is used directly as the index into each 4-slot accessor array.
std::size_t Slot(InvokeKind kind) { return static_cast<std::size_t>(kind); }

// Set while MemberTable::Of asks an object for a name: the table that looked it up.
thread_local bool tracingLookUp = false;
// Thread-local, so probes running on different threads cannot see each other's result.
thread_local const MemberTable* lookedUpBy = nullptr;

}  // namespace

void MemberTable::Add(DispId id, std::string_view name, InvokeKind kind, int params, Handler handler) {
    if (params < 0 || !handler) throw std::logic_error("bad accessor for member " + std::string(name));
    // Rejects the name on any other number regardless of case: after Add(0, "Value", ...), Add(1,
    // "VALUE", ...) throws, while Add(0, "value", ...) for another kind is allowed.
    for (const auto& [otherId, other] : members_) {
        if (otherId != id && EqualsAsciiNoCase(other.name, name))
            throw std::logic_error("member name used twice: " + std::string(name));
    }
    // Creates the member on first use; its name is taken from the first accessor added.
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
    // A put counts its value too: with params 1, a put needs exactly 2 arguments.
    if (kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef) {
        if (args.size() != params + 1) throw AutomationError(err::WrongArgumentCount);
    } else {
        if (args.size() > params) throw AutomationError(err::WrongArgumentCount);
        // Pads at the end: a get with params 2 called with 1 argument receives Missing as its
        // second.
        args.resize(params, Variant::Missing());
    }
    return accessor.handler(self, args);
}

DispId MemberTable::IdOfName(std::string_view name) const {
    // Records itself before searching, so Of learns the table even though the search then raises.
    if (tracingLookUp) lookedUpBy = this;
    for (const auto& [id, member] : members_)
        if (EqualsAsciiNoCase(member.name, name)) return id;
    throw AutomationError(err::MemberNotSupported);
}

std::vector<MemberTable::MemberInfo> MemberTable::Members() const {
    std::vector<MemberInfo> list;
    for (const auto& [id, member] : members_) {
        MemberInfo info{id, member.name, {}};
        for (std::size_t k = 0; k < member.accessors.size(); ++k)
            info.params[k] = member.accessors[k].handler ? member.accessors[k].params : -1;
        list.push_back(std::move(info));
    }
    return list;
}

const MemberTable* MemberTable::Of(const Dispatch& object) {
    tracingLookUp = true;
    lookedUpBy = nullptr;
    try {
        // No member is named "": every table raises after looking.
        (void)object.GetIdOfName("");
    } catch (...) {
    }
    tracingLookUp = false;
    // nullptr when the object's look-up never reached a MemberTable; if several were reached, the
    // last one is returned.
    return lookedUpBy;
}

}  // namespace platform
