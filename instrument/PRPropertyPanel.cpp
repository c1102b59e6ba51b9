/*
 * Connects a PRProperty to its panel controls (step button, spin, caption label and value picture
 * box), turning their input events into steps of the setting and drawing its caption and value
 * text. Binding a button, spin or box first drops the event connections of the control bound
 * before, and nullptr leaves that slot unbound. The input handlers act only while the setting is
 * active, refuse input when it is not editable, and redraw the value after a step unless the hosts
 * let the setting go or it was deactivated meanwhile. As the setting's friend, the panel reads its
 * private fields directly.
 */
#include "instrument/PRPropertyPanel.h"

#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/IParamControl.h"
#include "platform/outside/ISpin.h"
#include "platform/text/SymbolMarks.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/PictureSurface.h"

namespace instrument {

namespace {

namespace keys = platform::ui::keys;

// Clears the box and sets the print position so that a text of `measured` is centred.
void ClearAndCentre(platform::ui::PictureSurface& box, const std::string& measured) {
    // Width and height are rounded half-to-even to whole units before centring, so 36.5 becomes 36
    // and 37.5 becomes 38.
    const double w = platform::RoundHalfEven(box.TextWidth(measured), 0);
    const double h = platform::RoundHalfEven(box.TextHeight(measured), 0);
    // Filling with the back colour wipes the previous text, since Print only draws over what is
    // there.
    box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), box.BackColor());
    box.SetCurrentX((box.ScaleWidth() - w) / 2);
    box.SetCurrentY((box.ScaleHeight() - h) / 2);
}

// Runs an event handler of the setting. The control that raised the event has no use
// for a failure, and Qt's input handlers must not see one: an automation error (for
// instance from an owner's ValueChanged handler) ends the handler only.
template <class F>
auto Sink(F handler) {
    // The wrapper accepts whatever the signal passes, so the same Sink serves the parameterless
    // events and KeyDown's key and shift; exceptions other than AutomationError still propagate.
    return [handler](auto... args) {
        try {
            handler(args...);
        } catch (const platform::AutomationError&) {
        }
    };
}

}  // namespace

PRPropertyPanel::PRPropertyPanel(PRProperty& setting) : setting_(setting) {}

PRPropertyPanel::~PRPropertyPanel() = default;

void PRPropertyPanel::SetParamControl(platform::outside::IParamControl* control, Keep keep) {
    // Dropped before the new control is stored, so the old control's events stop reaching this
    // panel.
    buttonEvents_.clear();
    button_ = control;
    // The keep is held only while a control is bound; unbinding releases it.
    buttonKeep_ = control ? std::move(keep) : nullptr;
    if (!control) return;
    buttonEvents_.emplace_back(control->StepUp.Connect(Sink([this] { OnStepUp(); })));
    buttonEvents_.emplace_back(control->StepDown.Connect(Sink([this] { OnStepDown(); })));
    buttonEvents_.emplace_back(control->NextStep.Connect(Sink([this] { OnNextStep(); })));
}

void PRPropertyPanel::SetSpin(platform::outside::ISpin* spin) {
    spinEvents_.clear();
    spin_ = spin;
    if (!spin) return;
    spinEvents_.emplace_back(spin->SpinUp.Connect(Sink([this] { OnSpinUp(); })));
    spinEvents_.emplace_back(spin->SpinDown.Connect(Sink([this] { OnSpinDown(); })));
}

void PRPropertyPanel::SetCaptionLabel(platform::ui::LabelControl* label, Keep keep) {
    label_ = label;
    labelKeep_ = label ? std::move(keep) : nullptr;
    // While inactive the caption is left as it is.
    if (setting_.m_active) RefreshCaption();
}

void PRPropertyPanel::SetValueDisplay(platform::ui::PictureSurface* box, Keep keep) {
    boxEvents_.clear();
    box_ = box;
    boxKeep_ = box ? std::move(keep) : nullptr;
    if (!box) return;
    boxEvents_.emplace_back(
        box->KeyDown.Connect(Sink([this](int key, platform::ui::KeyShift shift) { OnKeyDown(key, shift); })));
    boxEvents_.emplace_back(box->Paint.Connect(Sink([this] { OnPaint(); })));
    if (setting_.m_active) RefreshDisplay();
}

void PRPropertyPanel::SetStepButton(bool offered) {
    if (button_) button_->SetStepButton(offered);
}

void PRPropertyPanel::RefreshCaption() {
    if (!label_) return;
    const PRProperty& s = setting_;
    std::string caption = s.m_captionText;
    // A numeric setting with no step sizes throws 9 before the label is touched, so the old
    // caption stays.
    if (s.m_numericMode && s.m_steps.empty()) throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    // With caption "Gain" and step 0.5 the label reads "Gain  0.5", two spaces apart.
    if (s.CaptionShowsStep()) caption += "  " + platform::WithUserSeparator(platform::NumberText(s.StepSize()));
    label_->SetCaption(std::move(caption));
}

void PRPropertyPanel::RefreshDisplay() {
    if (!box_) return;
    const PRProperty& s = setting_;
    if (!s.m_numericMode) {
        DrawListText();
        return;
    }
    // The raw value is printed with units after a space, so 30 with "dB" shows "30 dB".
    std::string text = platform::WithUserSeparator(platform::NumberText(s.m_value));
    if (!s.m_units.empty()) text += " " + s.m_units;
    ClearAndCentre(*box_, text);
    box_->Print(text);
}

void PRPropertyPanel::DrawListText() {
    const PRProperty& s = setting_;
    if (!s.m_listSet) return;
    auto& box = *box_;
    // The raw value is rounded half-to-even to an item index, so 2.5 picks item 2; an index
    // outside the texts throws 9 before the box is cleared.
    const double index = platform::RoundHalfEven(s.m_value, 0);
    if (!(index >= 0 && index < static_cast<double>(s.m_texts.size())))
        throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    const std::string text = platform::NumbersWithUserSeparator(s.m_texts[static_cast<std::size_t>(index)]);
    // The character after each "_" prints in the Symbol font; the centring measures
    // the text without the marks in the box's own font.
    ClearAndCentre(box, platform::text::WithoutSymbolMarks(text));
    platform::text::PrintSymbolMarked(box, text);
}

void PRPropertyPanel::RefuseInput() {
    if (!setting_.m_showDisabledMessage) return;
    WarningBeep();
    (void)setting_.RaiseDisabledMessage();  // the input's last step
}

// Each input handler holds its setting and the setting's keeper: a host may release
// the setting, with this panel, inside the event it raises; after that the handler
// touches nothing of either.

void PRPropertyPanel::OnStepUp() {
    const auto hold = setting_.HoldWithKeeper();
    // Counting owners before the step lets LetGoSince tell whether a ValueChanged handler released
    // the setting; only then, or when a handler deactivated it, is the redraw skipped.
    const long owners = setting_.Owners();
    if (!setting_.m_active) return;
    if (!setting_.m_editable) return RefuseInput();
    setting_.Increment();
    if (!setting_.LetGoSince(owners) && setting_.m_active) RefreshDisplay();
}

void PRPropertyPanel::OnStepDown() {
    const auto hold = setting_.HoldWithKeeper();
    const long owners = setting_.Owners();
    if (!setting_.m_active) return;
    if (!setting_.m_editable) return RefuseInput();
    setting_.Decrement();
    if (!setting_.LetGoSince(owners) && setting_.m_active) RefreshDisplay();
}

// No redraw follows, since only the step size changes; in list mode the input is ignored.
void PRPropertyPanel::OnNextStep() {
    const auto hold = setting_.HoldWithKeeper();
    if (!setting_.m_active) return;
    if (!setting_.m_editable) return RefuseInput();
    if (setting_.m_numericMode) setting_.NextStep();
}

void PRPropertyPanel::OnSpinUp() {
    const auto hold = setting_.HoldWithKeeper();
    const long owners = setting_.Owners();
    if (!setting_.m_active) return;
    // Spin input on a locked setting only beeps and raises no DisabledMessage, unlike the step
    // button.
    if (!setting_.m_editable) {
        if (setting_.m_showDisabledMessage) WarningBeep();
        return;
    }
    setting_.Increment();
    if (!setting_.LetGoSince(owners) && setting_.m_active) RefreshDisplay();
}

void PRPropertyPanel::OnSpinDown() {
    const auto hold = setting_.HoldWithKeeper();
    const long owners = setting_.Owners();
    if (!setting_.m_active) return;
    if (!setting_.m_editable) {
        if (setting_.m_showDisabledMessage) WarningBeep();
        return;
    }
    setting_.Decrement();
    if (!setting_.LetGoSince(owners) && setting_.m_active) RefreshDisplay();
}

void PRPropertyPanel::OnKeyDown(int keyCode, platform::ui::KeyShift /*shift*/) {
    // Up and Right step up, Left and Down step down; other keys and the shift state are ignored.
    if (keyCode == keys::Up || keyCode == keys::Right) {
        OnStepUp();
    } else if (keyCode == keys::Left || keyCode == keys::Down) {
        OnStepDown();
    }
}

void PRPropertyPanel::OnPaint() {
    // Paint requests while inactive leave the box as it is.
    if (setting_.m_active) RefreshDisplay();
}

}  // namespace instrument
