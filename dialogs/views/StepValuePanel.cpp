/*
 * Builds a caption label, a value picture box under it and a step button to their right on a
 * caller's form, all placed in twips from a caller-chosen top. The label and the box are created
 * with the form as their Qt parent, and the button is held through the shared_ptr that
 * MakeSharedWidget returns. Three connections keep the caption yellow, turn it white while the box
 * has the focus, and send caption clicks to the box; they are kept in events_ for as long as the
 * panel lives. ShowValue repaints the box and prints the text centred.
 */
#include "dialogs/views/StepValuePanel.h"

#include <QWidget>

#include "platform/gfx/Color.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"

namespace dialogs {

namespace {

namespace colors = platform::gfx::colors;

// Twips: the caption spans top to top+255 and the value box top+255 to top+585, which is the
// button's height, so the button runs along both; kButtonLeft 1808 = kLeft 113 + kBoxWidth 1695,
// so the button starts at the boxes' right edge.
constexpr double kLeft = 113, kBoxWidth = 1695, kCaptionHeight = 255, kValueHeight = 330;
constexpr double kButtonLeft = 1808, kButtonWidth = 1410, kButtonHeight = 585;


}  // namespace

StepValuePanel::StepValuePanel(QWidget& form, double top, StepPart step) {
    caption_ = new platform::ui::Label(&form);
    caption_->setGeometry(platform::ui::TwipsRect(kLeft, top, kBoxWidth, kCaptionHeight));
    caption_->SetFont({"MS Sans Serif", 8.25, true});
    caption_->SetAlignment(platform::ui::TextAlignment::Center);
    caption_->SetForeColor(colors::Yellow);
    caption_->SetBackColor(colors::Black);
    platform::ui::SetControlId(*caption_, kCaptionId);

    value_ = new platform::ui::PictureBox(&form);
    value_->setGeometry(platform::ui::TwipsRect(kLeft, top + kCaptionHeight, kBoxWidth, kValueHeight));
    value_->SetFont({"MS Sans Serif", 12, true});
    value_->SetForeColor(colors::Yellow);
    value_->SetBackColor(colors::Black);
    value_->setFocusPolicy(Qt::StrongFocus);
    platform::ui::SetControlId(*value_, kValueId);

    button_ = platform::outside::MakeSharedWidget<platform::outside::ParamControl>(&form);
    button_->setGeometry(platform::ui::TwipsRect(kButtonLeft, top, kButtonWidth, kButtonHeight));
    // The step part is turned on only for StepPart::Offered; Hidden turns it off.
    button_->SetStepButton(step == StepPart::Offered);
    platform::ui::SetControlId(*button_, kButtonId);

    // Each lambda captures this, so its connection is stored in events_ alongside the panel rather
    // than being thrown away.
    events_.emplace_back(caption_->Click.Connect([this] { FocusValue(); }));
    events_.emplace_back(value_->GotFocus.Connect([this] { caption_->SetForeColor(colors::White); }));
    events_.emplace_back(value_->LostFocus.Connect([this] { caption_->SetForeColor(colors::Yellow); }));
}

StepValuePanel::~StepValuePanel() = default;

void StepValuePanel::ShowValue(const std::string& text) {
    auto& box = *value_;
    // Painting the whole scale area black first removes the previous text, so a shorter value
    // leaves no trace of a longer one.
    box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), colors::Black);
    // Centres by halving the free space: with ScaleWidth 100 and TextWidth 40, CurrentX becomes
    // 30.
    box.SetCurrentX((box.ScaleWidth() - box.TextWidth(text)) / 2);
    box.SetCurrentY((box.ScaleHeight() - box.TextHeight(text)) / 2);
    box.Print(text);
}

void StepValuePanel::FocusValue() { value_->SetFocus(); }

}  // namespace dialogs
