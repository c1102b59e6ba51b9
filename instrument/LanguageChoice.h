// The language library that belongs to the host's language resource: its two codes
// (texts 98 and 99) name a file in the language folder, which is loaded as data. An
// owner (the dual build's instrument, the single build's engine) holds one choice,
// which frees its library when the owner ends.
//   LanguageChoice language;
//   std::uint32_t library = language.ChooseFor(hostHandle);   // frees the one before
//   auto names = LanguageChoice::Candidates(LanguageChoice::Folder(), "00", "00");
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace instrument {

class LanguageChoice {
public:
    // The instrument family's model code in the library names, in two and four digits.
    static constexpr std::string_view kModelCode2 = "27";
    static constexpr std::string_view kModelCode4 = "2007";
    // Codes longer than this, or with anything but ASCII letters and digits, name no file.
    static constexpr std::size_t kMaxCodeLength = 8;

    // "Tolq" in the system folder.
    static std::filesystem::path Folder();
    // The names in look-up order: "Zv" first-name code, two-digit model, language code,
    // ".dll"; then "Zv", first-name code, four-digit model, ".dll". Empty when a code
    // is empty or not a short alphanumeric code.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& folder,
                                                         std::string_view firstName, std::string_view language);
    // The library for host resource `host` (0: the built-in texts' codes): the first
    // candidate that exists, loaded; 0 when none exists or it cannot be read. `previous`
    // is freed in every case (loaded again when it is the one chosen).
    [[nodiscard]] static std::uint32_t Choose(std::uint32_t host, std::uint32_t previous);

    LanguageChoice() = default;
    ~LanguageChoice();
    LanguageChoice(const LanguageChoice&) = delete;
    LanguageChoice& operator=(const LanguageChoice&) = delete;

    // Chooses afresh for `host` and keeps the result; answers it (0: none).
    std::uint32_t ChooseFor(std::uint32_t host) { return library_ = Choose(host, library_); }
    std::uint32_t Library() const noexcept { return library_; }

private:
    std::uint32_t library_ = 0;
};

}  // namespace instrument
