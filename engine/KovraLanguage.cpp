// The channel's language: texts by number, the library handed to parts and menu.
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"

namespace engine {

std::string Kovra::GetLangString(std::int32_t IDNumber) {
    return instrument::LoadLanguageString(static_cast<std::uint32_t>(languageHandle_), IDNumber);
}

// The window's texts and the help file follow the language with the window and help
// support; here the parts and the menu take it.
void Kovra::MultilanguageID(std::int32_t languageModule) {
    auto& module = instrument::Module();
    languageHandle_ = languageModule;
    module.LanguageModule = static_cast<std::uint32_t>(languageModule);
    const auto handle = static_cast<std::uint32_t>(languageModule);
    Pul().SetLanguage(handle);
    Rec().SetLanguage(handle);
    Dig().SetLanguage(handle);
    if (menu_) menu_->Put(ladrin::menu::MultilinID, platform::Variant::Ref(languageHandle_));
    if (module.LanguageChanged) {
        if (notify_) notify_->Notify(instrument::voxtra_notify::LanguageChanged);
        module.LanguageChanged = false;
    }
}

bool Kovra::ShowLangButton() { return instrument::Module().ShowLangButtonFlag; }
void Kovra::ShowLangButton(bool show) { instrument::Module().ShowLangButtonFlag = show; }

}  // namespace engine
