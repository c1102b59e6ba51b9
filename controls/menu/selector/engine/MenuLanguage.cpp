/*
 * Builds the menu selector's texts, either from the built-in English table or from a language
 * library of the control's own, found from two codes read out of the host's library. ChooseFrom
 * reads the codes, looks for the file, frees any library held before and loads the one it found.
 * Reload then fills the texts from the library in handle_, or from the built-in table when handle_
 * is 0. Drop and the destructor free the held library, and since ChooseFrom drops before it loads,
 * an instance holds at most one library.
 */
#include "controls/menu/selector/engine/MenuLanguage.h"

#include <system_error>

#include "platform/base/AsciiText.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/LanguageLibrary.h"

namespace controls::menu {

namespace {

constexpr std::int32_t kFirstCellText = 101;
constexpr std::int32_t kCaptionText = 109;
constexpr std::int32_t kTagText = 98;
constexpr std::int32_t kLanguageText = 99;
// Codes go into a file name; anything but a few letters and digits could leave the folder.
constexpr std::size_t kMaxCodeLength = 8;

std::string LibraryText(std::uint32_t library, std::int32_t id) {
    // A text missing from the library becomes an empty string, so its cell shows blank and does
    // not fall back to the built-in text.
    return platform::text::LoadLibraryString(library, id).value_or(std::string());
}

std::optional<char> AccessKeyOf(const std::string& caption) {
    const std::size_t amp = caption.find('&');
    // Only the first "&" counts, so "Auswahl &Menu" gives 'm'. A "&" at the very end has no byte
    // after it and gives no key.
    if (amp == std::string::npos || amp + 1 >= caption.size()) return std::nullopt;
    // A key is one byte; a letter outside ASCII names none.
    if (static_cast<unsigned char>(caption[amp + 1]) >= 0x80) return std::nullopt;
    return platform::AsciiLower(caption[amp + 1]);
}

bool IsCode(std::string_view code) { return platform::IsShortCode(code, kMaxCodeLength); }

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload makes a path that cannot be inspected count as no file, instead of
    // throwing.
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

MenuTexts BuiltInMenuTexts() {
    return {{"BASICS", "PULSER", "RECEIVER", "GATE A", "GATE B", "ALARM", "DAC/TCG", "MEASURE"}, "&Menu Selection", 'm'};
}

MenuTexts LibraryMenuTexts(std::uint32_t library) {
    MenuTexts texts;
    for (std::size_t i = 0; i < texts.cells.size(); ++i) {
        // Cell i reads text 101 + i, so cells 0..7 read texts 101..108.
        texts.cells[i] = LibraryText(library, kFirstCellText + static_cast<std::int32_t>(i));
    }
    texts.caption = LibraryText(library, kCaptionText);
    texts.accessKey = AccessKeyOf(texts.caption);
    return texts;
}

MenuLanguage::MenuLanguage() : texts_(BuiltInMenuTexts()) {}

MenuLanguage::~MenuLanguage() { Drop(); }

void MenuLanguage::ChooseFrom(std::uint32_t host) {
    const std::string language = LibraryText(host, kLanguageText);
    const std::string tag = LibraryText(host, kTagText);
    const auto file = FindFile(Folder(), tag, language);
    // A library held before is freed even when none is found, so it never lingers unused.
    Drop();
    // If the file fails to load, handle_ stays 0 and Reload falls back to the built-in texts.
    if (file) handle_ = platform::text::LoadLanguageLibrary(*file);
    Reload();
}

void MenuLanguage::Drop() {
    if (handle_ != 0) platform::text::FreeLanguageLibrary(handle_);
    handle_ = 0;
    Reload();
}

void MenuLanguage::Reload() { texts_ = handle_ != 0 ? LibraryMenuTexts(handle_) : BuiltInMenuTexts(); }

std::optional<std::filesystem::path> MenuLanguage::FindFile(const std::filesystem::path& folder, std::string_view tag,
                                                            std::string_view language) {
    // Both codes are checked before either is used, so a bad tag also blocks the "00" fallback.
    if (!IsCode(tag) || !IsCode(language)) return std::nullopt;
    for (const std::string_view code : {language, std::string_view("00")}) {
        std::string name = "Zv";
        // Tag "01" and language "02" with model code "61" give "Zv016102.dll" first, then
        // "Zv016100.dll".
        name.append(tag).append(kModelCode).append(code).append(".dll");
        std::filesystem::path file = folder / name;
        if (IsFile(file)) return file;
    }
    return std::nullopt;
}

std::filesystem::path MenuLanguage::Folder() { return platform::fs::GetSystemFolder() / "Tolq"; }

}  // namespace controls::menu
