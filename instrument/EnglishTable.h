// The library's built-in English texts by number: the answer whenever no language
// library is loaded or the loaded one lacks a text.
//   EnglishText(113)   // "Attention!"
//   EnglishText(320)   // nullopt: no such text
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace instrument {

// The text of `id`, possibly empty; nullopt when the table has no such number.
std::optional<std::string_view> EnglishText(std::int32_t id);

}  // namespace instrument
