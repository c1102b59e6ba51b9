// Language libraries: the text of a string-table file as the loader reads it. A table
// that parses holds only numbers in range and texts of at most 254 characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/text/LanguageLibrary.h"

namespace {

std::size_t CharCount(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = platform::text::ParseLanguageTable({reinterpret_cast<const char*>(data), size});
    if (table.error) {
        if (!table.texts.empty()) {
            std::fprintf(stderr, "language: a rejected file kept %zu texts\n", table.texts.size());
            std::abort();
        }
        return 0;
    }
    for (const auto& [id, text] : table.texts) {
        if (id < 0 || CharCount(text) > 254) {
            std::fprintf(stderr, "language: text %d of %zu characters\n", id, CharCount(text));
            std::abort();
        }
    }
    return 0;
}
