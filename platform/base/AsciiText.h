// ASCII case folding, case-insensitive comparison and blank trimming for names and
// texts of the system (member names, ProgIDs, font families, "True"/"False").
//   if (EqualsAsciiNoCase(name, "Value")) ...;
//   std::string key = AsciiLower(TrimBlanks("  Arial "));   // "arial"
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlnum(char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A code that may go into a file name: 1..maxLength ASCII letters and digits, so that
// it can never name another folder.
constexpr bool IsShortCode(std::string_view code, std::size_t maxLength = 8) {
    if (code.empty() || code.size() > maxLength) return false;
    for (const char c : code)
        if (!IsAsciiAlnum(c)) return false;
    return true;
}

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

constexpr bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Without the characters of `blanks` at either end.
constexpr std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " \t") {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace platform
