#include "display/MeasCaption.h"

#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Variant.h"
#include "platform/text/SymbolMarks.h"
#include "platform/ui/PictureSurface.h"

namespace display {

namespace {

constexpr std::int32_t kValuePrefixText = 115;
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
    // Centred by the text as the normal font measures it, each marked letter then drawn
    // in the Symbol font ("_D" shows a capital delta).
    StartCentred(box, platform::text::WithoutSymbolMarks(text));
    platform::text::PrintSymbolMarked(box, text);
}

}  // namespace display
