// The layout of class registrations under HKEY_CLASSES_ROOT, written by a library's
// self-registration and read when a host creates an object by ProgID.
//   <ProgID> = type name;  <ProgID>\CLSID = class id
//   CLSID\<class id> = type name;  \InprocServer32 = library, ThreadingModel "Apartment";  \ProgID;  \Control
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/server/ServerModule.h"

namespace platform::com {

class ClassRegistration {
public:
    // False when a key or value cannot be written or the path has no ANSI form.
    [[nodiscard]] static bool Write(const ClassEntry& entry, const std::string& libraryUtf8);
    [[nodiscard]] static bool Remove(const ClassEntry& entry);

    // The class id a ProgID names.
    static std::optional<std::string> ClassOf(std::string_view progId);
    // The library registered for a class id, as stored (UTF-8).
    static std::optional<std::string> LibraryOf(std::string_view clsid);
};

}  // namespace platform::com
