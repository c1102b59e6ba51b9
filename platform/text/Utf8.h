// UTF-8 decoding, encoding and stepping of single characters, shared by the code-page
// conversion, the language-library reader and the Symbol-marked texts.
//   std::size_t at = 0;
//   while (at < s.size()) if (auto c = DecodeUtf8(s, at)) AppendUtf8(out, *c); else break;
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Decodes the character at `at` and advances past it; nullopt (and `at` unchanged) for
// a malformed, truncated, overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& at);
void AppendUtf8(std::string& out, char32_t c);

// Bytes of the character that starts at `at`: its first byte and the continuation
// bytes after it (a lone ANSI byte counts as one); 0 at or past the end.
std::size_t Utf8CharLength(std::string_view s, std::size_t at);

}  // namespace platform::text
