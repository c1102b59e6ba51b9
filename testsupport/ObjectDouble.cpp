/*
 * Implements a configurable automation object for tests: a name-to-number member table, a store of
 * property values by number, and a text log of every call. InvokeMember logs each call, answers
 * gets from the store, ignores methods, and stores puts. When the configured member is put, it
 * also raises the configured event. The static factories build the member tables the tests need,
 * and Prop and SetProp let a test read and seed the store by name without logging.
 */
#include "testsupport/ObjectDouble.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "platform/com/AutomationError.h"

namespace testsupport {

namespace {

using platform::DispId;
using platform::InvokeKind;
using platform::Variant;

// Case-insensitive ASCII comparison, so GetIdOfName finds "menuno" as well as "MenuNo".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Every kind other than a method call or a property get is logged as a put.
const char* KindText(InvokeKind kind) {
    switch (kind) {
        case InvokeKind::Method: return "call";
        case InvokeKind::PropertyGet: return "get";
        default: return "put";
    }
}

}  // namespace

ObjectDouble::ObjectDouble(std::map<std::string, DispId> members, DispId raiseOnPut, DispId raisedEvent)
    : members_(std::move(members)), raiseOnPut_(raiseOnPut), raisedEvent_(raisedEvent) {}

std::shared_ptr<ObjectDouble> ObjectDouble::Menu() {
    return std::make_shared<ObjectDouble>(
        std::map<std::string, DispId>{{"MultilinID", ladrin::menu::MultilinID},
                                      {"MenuNo", ladrin::menu::MenuNo},
                                      {"Enabled", ladrin::menu::Enabled},
                                      {"Visible", 100},
                                      {"ZOrder", 101}},
        ladrin::menu::MenuNo, static_cast<platform::DispId>(ladrin::MenuEvent::MenuChanged));
}

std::shared_ptr<ObjectDouble> ObjectDouble::FFTPanel() {
    return std::make_shared<ObjectDouble>(std::map<std::string, DispId>{
        {"SetFFTResults", ladrin::fft::SetFFTResults}, {"Visible", 100}, {"ZOrder", 101}});
}

std::shared_ptr<ObjectDouble> ObjectDouble::Button() {
    return std::make_shared<ObjectDouble>(std::map<std::string, DispId>{{"Caption", 1}, {"Enabled", 2}});
}

std::shared_ptr<ObjectDouble> ObjectDouble::PictureBox() {
    return std::make_shared<ObjectDouble>(std::map<std::string, DispId>{{"Visible", 100}});
}

std::shared_ptr<ObjectDouble> ObjectDouble::Window(platform::DispatchPtr dgsButton) {
    auto window = std::make_shared<ObjectDouble>(std::map<std::string, DispId>{
        {"Caption", 1}, {"CmdDGS", 2}, {"Enabled", 3}, {"Top", 4}, {"Left", 5}, {"Height", 6}, {"ZOrder", 7}});
    // Seeds CmdDGS (number 2), so a get of it answers the given button object.
    window->values_[2] = Variant(std::move(dgsButton));
    return window;
}

// Reverse lookup by number; an unknown id raises MemberNotSupported, so InvokeMember fails before
// anything is logged or stored.
std::string ObjectDouble::NameOf(DispId id) const {
    for (const auto& [name, number] : members_)
        if (number == id) return name;
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

DispId ObjectDouble::GetIdOfName(std::string_view name) const {
    for (const auto& [member, number] : members_)
        if (SameName(member, name)) return number;
    throw platform::AutomationError(platform::err::MemberNotSupported);
}

Variant ObjectDouble::InvokeMember(DispId id, InvokeKind kind, platform::Args& args) {
    std::string entry = NameOf(id) + " " + KindText(kind);
    // Arguments follow after a space and are separated by commas: a put of MenuNo with 3 logs
    // "MenuNo put 3".
    for (std::size_t i = 0; i < args.size(); ++i) entry += (i ? ", " : " ") + args[i].Value().ToText();
    log_.push_back(entry);
    if (kind == InvokeKind::PropertyGet) {
        if (beforeGet_) beforeGet_();
        // operator[] answers an empty Variant for a property never set, and stores that empty
        // value.
        return values_[id];
    }
    if (kind == InvokeKind::Method) return {};
    // The stored value is the last argument, so any earlier arguments are not kept.
    values_[id] = args.back().Value();
    if (id == raiseOnPut_ && !events_.Raise(raisedEvent_)) return {};  // a handler let the double go
    return {};
}

Variant ObjectDouble::Prop(const std::string& name) const {
    auto it = values_.find(GetIdOfName(name));
    // Uses find, so reading an unset property here adds nothing to the store; an unknown name
    // still throws.
    return it == values_.end() ? Variant() : it->second;
}

void ObjectDouble::SetProp(const std::string& name, Variant value) { values_[GetIdOfName(name)] = std::move(value); }

void ObjectDouble::Click() { (void)events_.Raise(window_member::kClickEvent); }  // the click's only step

}  // namespace testsupport
