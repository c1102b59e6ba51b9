// Windows-1252, the code page of the registry texts, parameter files and
// language libraries. Texts inside the system are UTF-8.
//   auto bytes = Utf8ToAnsi("30");        // "30"
//   auto none = Utf8ToAnsi("\u03A9");     // nullopt: Ω has no single-byte code
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// nullopt when a character has no single-byte code (or the input is not UTF-8).
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);
// One byte a character, "?" for a character without a single-byte code (and for each
// byte that is not UTF-8), as the system converts a text it must write.
std::string Utf8ToAnsiLossy(std::string_view utf8);
// Every byte has a meaning; the five undefined codes map to U+0081 etc. as Windows does.
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace platform::text
