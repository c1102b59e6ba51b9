// The language selection form: one button per installed language library, laid out in
// one or two centred rows; a click loads the library, stores its code as the registry's
// "Language" and hands the library to the channel.
//   Form4 form;  form.AttachVoxtra(channel);  form.Load();
//   form.Click(1);   // Deutsch, when its library loads
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace instrument {
class VOXTRA;
}

namespace dialogs {

class Form4 {
public:
    static constexpr int kLanguages = 7;
    struct Place {
        int language;  // index into the language table
        int left;
        int top;
    };

    // `folder`: where the language libraries lie.
    explicit Form4(std::filesystem::path folder);

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { channel_ = std::move(channel); }
    void Load();

    int AvailableCount() const { return availableCount_; }
    const std::vector<Place>& Buttons() const { return buttons_; }
    int ClientWidth() const { return clientWidth_; }
    int LabelWidth() const { return labelWidth_; }
    int LabelTop() const { return labelTop_; }
    const std::string& CurrentCode() const { return currentCode_; }
    // The name of the current language, or empty for a code outside the table.
    std::string ShownName() const;
    const std::string& Caption() const { return caption_; }
    const std::string& CloseCaption() const { return closeCaption_; }
    const std::string& LabelCaption() const { return labelCaption_; }
    static std::string ButtonCaption(int language);

    void Click(int language);
    // The help topic of a language's button (English, Deutsch and Russian have one) and of Close.
    static std::uint32_t HelpTopic(int language);
    static constexpr std::uint32_t kCloseHelp = 120;
    void Close() { channel_.reset(); }

private:
    std::filesystem::path LibraryFile(const std::string& code) const;
    void FindLanguageFiles();
    void SetCaptions();
    void LayOut();
    void LoadLanguageFile(const std::string& code);

    std::filesystem::path folder_;
    std::shared_ptr<instrument::VOXTRA> channel_;
    std::string tag_;
    std::string currentCode_;
    std::array<bool, kLanguages> available_{};
    int availableCount_ = 0;
    std::vector<Place> buttons_;
    int clientWidth_ = 249;
    int labelWidth_ = 153;
    int labelTop_ = 0;
    std::string caption_;
    std::string closeCaption_;
    std::string labelCaption_;
};

}  // namespace dialogs
