/*
 * Finds and loads the language library matching the host's language resource. The host's texts 99
 * and 98 supply a language code and a first-name code. These are checked and built into two
 * candidate file names in the language folder under the system folder, and the first that exists
 * is loaded. A LanguageChoice object keeps the handle it last chose and frees it when destroyed.
 */
#include "instrument/LanguageChoice.h"

#include <string>
#include <system_error>

#include "instrument/PRModule.h"
#include "platform/base/AsciiText.h"
#include "platform/text/LanguageLibrary.h"

namespace instrument {

namespace {

constexpr std::int32_t kFirstNameText = 98;
constexpr std::int32_t kLanguageText = 99;

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

LanguageChoice::~LanguageChoice() {
    if (library_ != 0) platform::text::FreeLanguageLibrary(library_);
}

std::filesystem::path LanguageChoice::Folder() { return std::filesystem::path(GetSystemDir()) / "Tolq"; }

std::vector<std::filesystem::path> LanguageChoice::Candidates(const std::filesystem::path& folder,
                                                              std::string_view firstName, std::string_view language) {
    // Codes are checked before they are joined into a name, so slashes, dots or spaces never
    // become part of a path and an unchecked code yields no candidates.
    if (!platform::IsShortCode(firstName, kMaxCodeLength) || !platform::IsShortCode(language, kMaxCodeLength))
        return {};
    std::string first = "Zv";
    first.append(firstName).append(kModelCode2).append(language).append(".dll");
    std::string second = "Zv";
    second.append(firstName).append(kModelCode4).append(".dll");
    return {folder / first, folder / second};
}

std::uint32_t LanguageChoice::Choose(std::uint32_t host, std::uint32_t previous) {
    const std::string language = LoadLanguageString(host, kLanguageText);
    const std::string firstName = LoadLanguageString(host, kFirstNameText);
    // The previous library is freed before the search, so when the same file is chosen again it is
    // loaded afresh under a new handle.
    if (previous != 0) platform::text::FreeLanguageLibrary(previous);
    for (const auto& candidate : Candidates(Folder(), firstName, language)) {
        if (IsFile(candidate)) return platform::text::LoadLanguageLibrary(candidate);
    }
    return 0;
}

}  // namespace instrument
