/*
 * Writes, removes and reads class keys under the registry's classes root. Write sets each key's
 * default value through SetKeyText, which converts UTF-8 to the ANSI code page; ClassOf and
 * LibraryOf read values back through KeyText, which converts the other way. Remove deletes the
 * ProgID and class id trees and counts keys already missing as removed, so removing twice
 * succeeds.
 */
#include "platform/com/server/ClassRegistration.h"

#include <cstdint>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/text/Ansi.h"

namespace platform::com {

namespace {

using namespace platform::registry;

// Opened once, on first use, and shared by every later call.
const RegKey& ClassesRoot() {
    static const RegKey root = RegKey::Root(RootKey::ClassesRoot);
    return root;
}

// `name` empty: the key's default value.
bool SetText(const RegKey& key, const std::string& name, std::string_view utf8) {
    std::optional<std::string> ansi = text::Utf8ToAnsi(utf8);
    if (!ansi) return false;
    std::vector<std::uint8_t> data(ansi->begin(), ansi->end());
    // String values are stored with their terminating NUL, which the size passed on includes.
    data.push_back(0);
    return RegSetValue(key, name, ValueType::Sz, data.data(), static_cast<std::uint32_t>(data.size())) ==
           RegStatus::Success;
}

bool SetKeyText(const std::string& path, std::string_view utf8) {
    RegKey key;
    return RegCreateKey(ClassesRoot(), path, key) == RegStatus::Success && SetText(key, "", utf8);
}

std::optional<std::string> KeyText(const std::string& path) {
    RegKey key;
    if (RegOpenKey(ClassesRoot(), path, key) != RegStatus::Success) return std::nullopt;
    ValueType type = ValueType::None;
    std::uint32_t size = 0;
    // This first query has no buffer and asks only for the size and type; MoreData is accepted as
    // well as Success, and any type but Sz answers nullopt.
    RegStatus probe = RegQueryValue(key, "", &type, nullptr, size);
    if ((probe != RegStatus::Success && probe != RegStatus::MoreData) || type != ValueType::Sz) return std::nullopt;
    std::vector<std::uint8_t> data(size);
    if (RegQueryValue(key, "", &type, data.data(), size) != RegStatus::Success) return std::nullopt;
    // The second query reports the bytes it wrote, which can be fewer than the probe's size;
    // trailing NULs are then dropped so that the text carries none.
    data.resize(size);
    while (!data.empty() && data.back() == 0) data.pop_back();
    return text::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// NotFound counts as removed, so unregistering a class that is not there succeeds.
bool Gone(RegStatus status) { return status == RegStatus::Success || status == RegStatus::NotFound; }

}  // namespace

bool ClassRegistration::Write(const ClassEntry& entry, const std::string& libraryUtf8) {
    const std::string classKey = "CLSID\\" + entry.clsid;
    // The chain stops at the first failed write and leaves the keys already written in place.
    bool ok = SetKeyText(entry.progId, entry.typeName) && SetKeyText(entry.progId + "\\CLSID", entry.clsid) &&
              SetKeyText(classKey, entry.typeName) && SetKeyText(classKey + "\\ProgID", entry.progId) &&
              SetKeyText(classKey + "\\InprocServer32", libraryUtf8);
    if (!ok) return false;
    RegKey server;
    if (RegOpenKey(ClassesRoot(), classKey + "\\InprocServer32", server) != RegStatus::Success ||
        !SetText(server, "ThreadingModel", "Apartment")) {
        return false;
    }
    // A control is marked only by an empty Control key under its class id.
    if (entry.kind == ClassKind::Control) {
        RegKey mark;
        if (RegCreateKey(ClassesRoot(), classKey + "\\Control", mark) != RegStatus::Success) return false;
    }
    return true;
}

bool ClassRegistration::Remove(const ClassEntry& entry) {
    // Both deletions run before their results are combined, so a failed ProgID deletion still
    // removes the class id tree.
    const bool progId = Gone(RegDeleteTree(ClassesRoot(), entry.progId));
    const bool classId = Gone(RegDeleteTree(ClassesRoot(), "CLSID\\" + entry.clsid));
    return progId && classId;
}

std::optional<std::string> ClassRegistration::ClassOf(std::string_view progId) {
    if (progId.empty()) return std::nullopt;
    return KeyText(std::string(progId) + "\\CLSID");
}

std::optional<std::string> ClassRegistration::LibraryOf(std::string_view clsid) {
    if (clsid.empty()) return std::nullopt;
    return KeyText("CLSID\\" + std::string(clsid) + "\\InprocServer32");
}

}  // namespace platform::com
