// The menu selector's texts and its own language library: chosen from the host's
// library by that library's codes (texts 98 and 99), else the built-in English texts.
//   MenuLanguage lang;                   // built-in texts
//   lang.ChooseFrom(hostHandle);         // "<system>/Tolq/Zv<98><code><99>.dll", then ...00.dll
//   draw(lang.Texts().cells[2]);         // "RECEIVER", or the library's text 103
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace controls::menu {

struct MenuTexts {
    std::array<std::string, 8> cells;  // UTF-8
    std::string caption;               // "&" marks the access key
    std::optional<char> accessKey;     // lower case; none when the caption has no "&"
};

// The built-in English texts with the access key "m".
MenuTexts BuiltInMenuTexts();
// Texts 101..108 and caption 109 of `library`, a missing text giving an empty one.
MenuTexts LibraryMenuTexts(std::uint32_t library);

class MenuLanguage {
public:
    // The menu control's own model code in its language-library names.
    static constexpr std::string_view kModelCode = "61";

    MenuLanguage();
    ~MenuLanguage();
    MenuLanguage(const MenuLanguage&) = delete;
    MenuLanguage& operator=(const MenuLanguage&) = delete;

    // The loaded library, 0 when the built-in texts serve.
    std::uint32_t Handle() const { return handle_; }
    const MenuTexts& Texts() const { return texts_; }

    // Looks for the library that belongs to the host's library `host` and loads it,
    // freeing the one held before; without one the built-in texts serve. The texts
    // are reloaded in every case.
    void ChooseFrom(std::uint32_t host);
    // Frees the library; the built-in texts serve.
    void Drop();

    // The file for the host library's codes: "Zv" & tag & model code & language code
    // & ".dll" in `folder`, then the same with the language code "00"; none when
    // neither exists or either code is not a short alphanumeric code.
    static std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, std::string_view tag,
                                                         std::string_view language);
    // The folder of the language libraries: "Tolq" in the system folder.
    static std::filesystem::path Folder();

private:
    void Reload();

    std::uint32_t handle_ = 0;
    MenuTexts texts_;
};

}  // namespace controls::menu
