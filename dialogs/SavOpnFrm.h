// The parameter-file save/open form: folder and name, the next free numbered name when
// saving, name checks, a question before replacing; the chosen path goes back through
// the library-wide ParamFileName (empty when cancelled).
//   Module().SaveDialogMode = true;  SavOpnFrm form(folder);  form.Load();
//   form.Save();   // Module().ParamFileName: ".../PU000005.PAR"
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace dialogs {

class SavOpnFrm {
public:
    // `startFolder`: the folder shown when no last folder is stored.
    explicit SavOpnFrm(std::filesystem::path startFolder);

    // True when it proposed a name (save mode), which the name box then shows selected.
    bool Load();
    // The help topics of Save (Command1), Open (Command2) and Cancel (Command3).
    static constexpr std::uint32_t kSaveHelp = 930, kOpenHelp = 940, kCancelHelp = 950;
    bool SaveEnabled() const { return saveMode_; }
    bool OpenEnabled() const { return !saveMode_; }
    const std::string& FileName() const { return name_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::string& Pattern() const { return pattern_; }
    bool Closed() const { return closed_; }

    // True when it proposed a name for the new folder.
    bool ChangeFolder(const std::filesystem::path& folder);
    void ClickFile(const std::string& name);
    // Typing in the name box: the proposal stops following the folder.
    void TypeName(const std::string& text);
    // False while the form stays open (a bad or missing name, a declined replace).
    bool Save();
    bool Open();
    void Cancel() { Unload(); }
    // A double click on a file confirms it: Save in save mode, Open otherwise.
    bool ConfirmFile(const std::string& name);

    static bool IsBadFileName(const std::string& name);
    // Text `id` of the language library the channels use, else the English one.
    std::string Text(int id, const char* english) const;

private:
    bool SuggestFileName();
    std::filesystem::path FullPath() const;
    void Message(const std::string& text) const;
    void Unload();

    std::filesystem::path folder_;
    std::string name_;
    std::string pattern_;
    std::string extension_;
    bool saveMode_ = false;
    bool suggest_ = true;
    bool closed_ = false;
};

}  // namespace dialogs
