// The channel's language: texts by number, the library handed to parts and menu.
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/base/AsciiText.h"
#include "platform/fs/SystemFolders.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr std::int32_t kLanguageCodeText = 99;
constexpr const char* kIniSurface = "IniSurface";

// The system help file's suffix by language code; English for any other code.
std::string HelpSuffix(const std::string& code) {
    static const std::pair<const char*, const char*> kSuffixes[] = {
        {"00", "eng"}, {"01", "ger"}, {"02", "rus"}, {"03", "ita"}, {"04", "fra"}, {"05", "spa"}, {"06", "por"},
    };
    for (const auto& [c, suffix] : kSuffixes)
        if (code == c) return suffix;
    return "eng";
}

}  // namespace

std::string Kovra::GetLangString(std::int32_t IDNumber) {
    return instrument::LoadLanguageString(static_cast<std::uint32_t>(languageHandle_), IDNumber);
}

void Kovra::MultilanguageID(std::int32_t languageModule) {
    auto& module = instrument::Module();
    languageHandle_ = languageModule;
    module.LanguageModule = static_cast<std::uint32_t>(languageModule);
    const auto handle = static_cast<std::uint32_t>(languageModule);
    Pul().SetLanguage(handle);
    Rec().SetLanguage(handle);
    Dig().SetLanguage(handle);
    if (menu_) menu_->Put(ladrin::menu::MultilinID, platform::Variant::Ref(languageHandle_));
    if (window_) {
        window_->CallByName(kIniSurface);
        SetNewPulserReceiverCaption();
    }
    module.NoHelp = true;
    FindHelpFile();
    if (module.LanguageChanged) {
        if (notify_) notify_->Notify(instrument::voxtra_notify::LanguageChanged);
        module.LanguageChanged = false;
    }
}

void Kovra::FindHelpFile() {
    auto& module = instrument::Module();
    if (module.LanguageModule == 0) {
        module.NoHelp = true;
        return;
    }
    const std::string code = GetLangString(kLanguageCodeText);
    std::vector<std::filesystem::path> candidates;
    // The library's own file name holds the code: only a short alphanumeric code names one.
    // The system's holds a suffix chosen by the code, so any code finds it.
    if (platform::IsShortCode(code))
        candidates.push_back(platform::fs::GetLibraryFolder() / ("Hepvor" + code + ".hlp"));
    candidates.push_back(instrument::GetSystemDir() + "Release." + HelpSuffix(code));
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            module.HelpFile = candidate.string();
            module.NoHelp = false;
            return;
        }
    }
    module.HelpFile.clear();
    module.NoHelp = true;
}

bool Kovra::ShowLangButton() { return instrument::Module().ShowLangButtonFlag; }
void Kovra::ShowLangButton(bool show) { instrument::Module().ShowLangButtonFlag = show; }

}  // namespace engine
