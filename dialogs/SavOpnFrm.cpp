/*
 * Runs the parameter-file save/open form on the global module state. Load takes the mode, the
 * extension and the last folder from there. In save mode it proposes the prefix, a six-digit
 * number and the extension. Clicking or typing a name stops that proposal. Save and Open check the
 * name, build the full path, ask before replacing or look for the file, then write ParamFileName.
 * Unload then stores the folder as SaveOpenFolder, so the next Load starts there.
 */
#include "dialogs/SavOpnFrm.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/MessageBox.h"

namespace dialogs {

namespace fs = std::filesystem;

namespace {

// Strips only spaces; text of nothing but spaces becomes empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Text of four characters or fewer comes back whole.
std::string LastFour(const std::string& text) { return text.size() > 4 ? text.substr(text.size() - 4) : text; }

bool FileExists(const fs::path& path) {
    std::error_code ec;
    // Folders and unreadable paths count as absent.
    return fs::is_regular_file(path, ec);
}

// The file at `path`, or the one beside it whose name differs only in the case of its
// last four characters (a parameter file saved with the extension as typed); else `path`.
fs::path WithExtensionInAnyCase(const fs::path& path) {
    if (FileExists(path)) return path;
    const std::string name = path.filename().string();
    // A name of four characters or fewer has no extension part to vary, so the path stands as
    // given.
    if (name.size() <= 4) return path;
    const std::string stem = name.substr(0, name.size() - 4);
    std::error_code ec;
    // For "report.PAR" with only "report.par" on disk, the candidate has the same length and stem,
    // and its last four match ignoring case, so it is returned. An exact match was already
    // preferred above.
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (candidate.size() == name.size() && candidate.starts_with(stem) && SameIgnoringCase(LastFour(candidate), LastFour(name)) &&
            FileExists(it->path()))
            return it->path();
    }
    return path;
}

}  // namespace

SavOpnFrm::SavOpnFrm(fs::path startFolder) : folder_(std::move(startFolder)) {}

std::string SavOpnFrm::Text(int id, const char* english) const {
    const auto module = instrument::Module().LanguageModule;
    // Without a language module, and on any automation failure below, the English text is used.
    // Each English text begins with a space so the parts join into one sentence.
    if (module == 0) return english;
    try {
        return instrument::LoadLanguageString(module, id);
    } catch (const platform::AutomationError&) {
        return english;
    }
}

void SavOpnFrm::Message(const std::string& text) const {
    platform::ui::ShowMessageBox({text, instrument::Module().ModelTag, platform::ui::MsgButtons::Ok});
}

bool SavOpnFrm::Load() {
    const auto& module = instrument::Module();
    saveMode_ = module.SaveDialogMode;
    extension_ = module.ParamFileExtension;
    pattern_ = "*" + extension_;
    name_ = pattern_;
    suggest_ = true;
    const std::string last = Trim(module.SaveOpenFolder);
    // The stored folder is only tested for blankness; ChangeFolder gets it untrimmed.
    return !last.empty() ? ChangeFolder(module.SaveOpenFolder) : SuggestFileName();
}

bool SavOpnFrm::ChangeFolder(const fs::path& folder) {
    folder_ = folder;
    return SuggestFileName();
}

bool SavOpnFrm::SuggestFileName() {
    // In open mode, or once the user has picked a name, the folder change leaves the name alone.
    if (!suggest_ || !saveMode_) return false;
    long n = 1;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        // The count starts past every regular file, of any extension. With a.txt, b.PAR and
        // PU000004.PAR, n starts at 4, and the loop below moves it past the taken PU000004.PAR to
        // 5.
        if (it->is_regular_file(ec)) ++n;
    }
    const std::string& prefix = instrument::Module().ParamFilePrefix;
    auto nameFor = [&](long number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%06ld", number);
        // "%06ld" pads to six digits; LastFour of "*.PAR" gives ".PAR".
        return prefix + digits + LastFour(pattern_);
    };
    while (FileExists(folder_ / nameFor(n))) ++n;
    name_ = nameFor(n);
    return true;
}

void SavOpnFrm::ClickFile(const std::string& name) {
    name_ = name;
    suggest_ = false;
}

void SavOpnFrm::TypeName(const std::string& text) {
    name_ = text;
    suggest_ = false;
}

bool SavOpnFrm::IsBadFileName(const std::string& name) {
    for (unsigned char c : name) {
        // Only ASCII letters, digits and dots pass, so "my report" and "*.PAR" are refused.
        const bool allowed = c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (c != 0 && !allowed) return true;
    }
    const std::string stem = name.substr(0, name.find('.'));
    // The part before the first dot must have 1 to 8 characters: "probe.1" passes, while
    // "ninechars", ".PAR" and "" fail.
    return stem.empty() || stem.size() > 8;
}

fs::path SavOpnFrm::FullPath() const {
    std::string file = Trim(name_);
    // "report.par" is kept as typed; "probe.1" becomes "probe.1.PAR".
    if (!SameIgnoringCase(LastFour(file), extension_)) file += extension_;
    return folder_ / file;
}

bool SavOpnFrm::Save() {
    const std::string head = " " + name_ + "\r";
    if (name_.empty() || name_ == pattern_ || IsBadFileName(name_)) {
        Message(head + Text(211, " Non Correct File Name!") + Text(212, " Try Again Or Refer To Operating Manual"));
        return false;
    }
    const fs::path path = FullPath();
    // A folder of that name cannot take the file: said here rather than by the write.
    if (std::error_code ec; fs::is_directory(path, ec)) {
        Message(head + Text(211, " Non Correct File Name!") + Text(212, " Try Again Or Refer To Operating Manual"));
        return false;
    }
    if (FileExists(path)) {
        const auto answer = platform::ui::ShowMessageBox(
            {head + Text(213, " Already Exists") + Text(214, " Do You Want To Replace It?"),
             instrument::Module().ModelTag, platform::ui::MsgButtons::YesNo});
        // Any answer but No goes ahead and replaces the file.
        if (answer == platform::ui::MsgResult::No) return false;
    }
    instrument::Module().ParamFileName = path.string();
    Unload();
    return true;
}

bool SavOpnFrm::Open() {
    const std::string head = " " + name_ + "\r";
    // An empty name, or the untouched pattern, reads as "not present" here rather than as a bad
    // name.
    if (name_.empty() || name_ == pattern_) {
        Message(head + Text(216, " File Not Present"));
        return false;
    }
    if (IsBadFileName(name_)) {
        Message(head + Text(211, " Non Correct File Name!") + Text(212, " Try Again Or Refer To Operating Manual"));
        return false;
    }
    fs::path path = WithExtensionInAnyCase(FullPath());
    if (!FileExists(path)) {
        // The second try adds the extension once more, so "x" finds "x.PAR.PAR" and "twice" finds
        // "twice.PAR.Par".
        fs::path twice = FullPath();
        twice += LastFour(pattern_);
        path = WithExtensionInAnyCase(twice);
    }
    if (!FileExists(path)) {
        Message(head + Text(216, " File Not Present"));
        return false;
    }
    instrument::Module().ParamFileName = path.string();
    Unload();
    return true;
}

bool SavOpnFrm::ConfirmFile(const std::string& name) {
    ClickFile(name);
    // ClickFile also stops the proposal before the name is checked.
    return saveMode_ ? Save() : Open();
}

void SavOpnFrm::Unload() {
    // A cancel stores the folder too, but leaves ParamFileName as it was.
    instrument::Module().SaveOpenFolder = folder_.string();
    closed_ = true;
}

}  // namespace dialogs
