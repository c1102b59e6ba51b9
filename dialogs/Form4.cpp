/*
 * Runs the language selection form. Load reads two texts from the attached channel: the file tag
 * (98) and the current language code (99). It then checks which of the seven language libraries
 * exist in the folder, sets the captions and lays the buttons out in one or two centred rows.
 * Click loads the chosen library and, once the registry key opens, stores the code as "Language",
 * raises the module's LanguageChanged flag and hands the handle to the channel. It then refreshes
 * the captions. Load dereferences the channel, so AttachVoxtra must come first.
 */
#include "dialogs/Form4.h"

#include "dialogs/DialogTexts.h"
#include "instrument/LanguageChoice.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/registry/Registry.h"
#include "platform/text/LanguageLibrary.h"

namespace dialogs {

namespace {

namespace reg = platform::registry;

// `code` is the two-character part of a library's file name, `caption` the button text with its &
// accelerator, and `name` what ShownName returns.
struct Language {
    const char* code;
    const char* caption;
    const char* name;
};
// A language's position in this table is its index everywhere: in available_, Place::language,
// Click, ButtonCaption and HelpTopic.
constexpr Language kTable[Form4::kLanguages] = {
    {"00", "&English", "English"},     {"01", "&Deutsch", "Deutsch"},     {"02", "&Russian", "Russian"},
    {"03", "&Italiano", "Italiano"},   {"04", "&Fran\xC3\xA7" "ais", "Fran\xC3\xA7" "ais"},
    {"05", "E&spa\xC3\xB1ol", "Espa\xC3\xB1ol"}, {"06", "&Portuguese", "Portuguese"},
};

}  // namespace

Form4::Form4(std::filesystem::path folder) : folder_(std::move(folder)) {}

// `language` must lie in 0..kLanguages-1; it indexes the table without a check.
std::string Form4::ButtonCaption(int language) { return kTable[language].caption; }

std::uint32_t Form4::HelpTopic(int language) {
    static constexpr std::uint32_t kTopics[] = {1000, 1010, 1060};
    // Only the first three table entries have a topic; any other index, negative ones included,
    // gives 0.
    return language >= 0 && language < 3 ? kTopics[language] : 0;
}

std::filesystem::path Form4::LibraryFile(const std::string& code) const {
    // The name is "Zv", then the tag read at Load, then the model code, then the language code,
    // then ".dll". The tag must be read before this is called.
    return folder_ / ("Zv" + tag_ + std::string(instrument::LanguageChoice::kModelCode2) + code + ".dll");
}

void Form4::FindLanguageFiles() {
    availableCount_ = 0;
    for (int i = 0; i < kLanguages; ++i) {
        std::error_code ec;
        // The error_code overload reports an unreadable folder as "not there" instead of throwing,
        // so such a language just gets no button.
        available_[i] = std::filesystem::exists(LibraryFile(kTable[i].code), ec);
        if (available_[i]) ++availableCount_;
    }
}

void Form4::SetCaptions() {
    caption_ = LangText(*channel_, 202, "ORVEX Language Selection");
    closeCaption_ = LangText(*channel_, 103, "&Close");
    labelCaption_ = LangText(*channel_, 206, "ORVEX Language");
}

// The order matters: LibraryFile needs tag_, and LayOut needs available_ and availableCount_ from
// FindLanguageFiles.
void Form4::Load() {
    tag_ = LangText(*channel_, 98, "");
    currentCode_ = LangText(*channel_, 99, "");
    FindLanguageFiles();
    SetCaptions();
    LayOut();
}

// Row split by count: 0-3 gives one row, 4 gives rows of 4 and 0, 5 and 6 give 3 and 2 or 3, and 7
// gives 4 and 3. A first row of four widens the form from 249 to 329.
void Form4::LayOut() {
    const int n = availableCount_;
    std::vector<int> rows;
    if (n <= 3) {
        rows = {n};
    } else if (n == 4 || n == 7) {
        rows = {4, n - 4};
    } else {
        rows = {3, n - 3};
    }
    // A row may be empty (no library at all, or four: 4 and 0); the label keeps its place
    // under the last row all the same.
    const bool wide = rows.front() > 3;
    clientWidth_ = wide ? 329 : 249;
    labelWidth_ = wide ? 233 : 153;

    buttons_.clear();
    int language = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int top = 8 + 62 * static_cast<int>(row);
        // Centres the row. With seven libraries the first row starts at (329-320+7)/2=8 and the
        // row of three at (329-240+7)/2=48; a single button sits at (249-80+7)/2=88.
        int left = (clientWidth_ - 80 * rows[row] + 7) / 2;
        for (int k = 0; k < rows[row]; ++k, left += 80) {
            while (!available_[language]) ++language;
            buttons_.push_back({language++, left, top});
        }
    }
    // The label sits 72 below the top of the last row: 80 with one row, and 142 with two, even
    // when the second row is empty.
    labelTop_ = 8 + 62 * (static_cast<int>(rows.size()) - 1) + 72;
}

void Form4::LoadLanguageFile(const std::string& code) {
    const std::uint32_t library = platform::text::LoadLanguageLibrary(LibraryFile(code));
    // A library that fails to load puts the shown code back to "00" and leaves the registry, the
    // flag and the channel untouched.
    if (library == 0) {
        currentCode_ = "00";
        return;
    }
    reg::RegKey key;
    if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\ORVEX", key) !=
        reg::RegStatus::Success) {
        // Without the key the loaded library is released and the code stays as it was, so the
        // channel never gets a handle that nothing records.
        platform::text::FreeLanguageLibrary(library);
        return;
    }
    (void)instrument::RegWriteString(key, "Language", code);
    instrument::Module().LanguageChanged = true;
    channel_->MultilanguageID(static_cast<std::int32_t>(library));
    currentCode_ = code;
}

void Form4::Click(int language) {
    // Without a channel or with an out-of-table index, a click does nothing at all.
    if (!channel_ || language < 0 || language >= kLanguages) return;
    LoadLanguageFile(kTable[language].code);
    SetCaptions();
}

std::string Form4::ShownName() const {
    // A channel without a language library shows "English" whatever the code says; with no channel
    // attached, the name comes from the table.
    if (channel_ && !channel_->Multilanguage()) return "English";
    for (const auto& entry : kTable) {
        if (currentCode_ == entry.code) return entry.name;
    }
    return {};
}

}  // namespace dialogs
