#include "display/MeasCaption.h"

#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Variant.h"
#include "platform/ui/PictureSurface.h"

namespace display {

namespace {

constexpr std::int32_t kValuePrefixText = 115;
constexpr char kSymbolMark = '_';

std::string WithoutMarks(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != kSymbolMark) plain += c;
    return plain;
}

// Clears the box and puts the position where `measured` ends up centred.
void StartCentred(platform::ui::PictureSurface& box, const std::string& measured) {
    const double width = platform::RoundHalfEven(box.TextWidth(measured));
    const double height = platform::RoundHalfEven(box.TextHeight(measured));
    box.Cls();
    box.SetCurrentX((box.ScaleWidth() - width) / 2);
    box.SetCurrentY((box.ScaleHeight() - height) / 2);
}

}  // namespace

const std::string& MeasCaption::Entry(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= table_.size())
        throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    return table_[static_cast<std::size_t>(index)];
}

void MeasCaption::Draw(const std::string& indexText, std::uint32_t languageModule) const {
    if (!box_) return;
    platform::ui::PictureSurface& box = *box_;
    const std::string text = instrument::LoadLanguageString(languageModule, kValuePrefixText) +
                             Entry(platform::Variant(indexText).ToInt16());
    if (text.find(kSymbolMark) == std::string::npos) {
        StartCentred(box, text);
        box.Print(text);
        return;
    }

    // Centred by the text as the normal font measures it, each marked letter then drawn
    // in the Symbol font ("_D" shows a capital delta).
    const std::string fontName = box.Font().name;
    StartCentred(box, WithoutMarks(text));
    std::string::size_type from = 0;
    for (auto mark = text.find(kSymbolMark); mark != std::string::npos; mark = text.find(kSymbolMark, from)) {
        box.Print(text.substr(from, mark - from));
        from = mark + 1;
        if (from < text.size()) {
            box.SetFontName("Symbol");
            box.Print(text.substr(from, 1));
            box.SetFontName(fontName);
            ++from;
        }
    }
    if (from < text.size()) box.Print(text.substr(from));
}

}  // namespace display
