// Status codes of the class-factory and self-registration entry points, with the
// numbers the platform gave them.
//   if (DllRegisterServer() != hresult::Ok) ...
#pragma once

#include <cstdint>

namespace platform::com {

using HResult = std::int32_t;

namespace hresult {
constexpr HResult Ok = 0;
constexpr HResult False = 1;  // "no": DllCanUnloadNow with objects still alive
constexpr HResult Pointer = static_cast<HResult>(0x80004003);
constexpr HResult Fail = static_cast<HResult>(0x80004005);
constexpr HResult ClassNotAvailable = static_cast<HResult>(0x80040111);
constexpr HResult SelfRegClass = static_cast<HResult>(0x80040201);  // a class could not be (un)registered
}  // namespace hresult

}  // namespace platform::com
