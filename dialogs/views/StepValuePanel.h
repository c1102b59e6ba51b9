// The caption, value box and step button that the firing-level and dB/mm dialogs share:
// yellow on black, the caption white while the value box has the focus, a click on the
// caption focusing the box, the value printed centred.
//   StepValuePanel panel(form, 98, StepValuePanel::StepPart::Hidden);
//   panel.Button().StepUp.Connect(...);   panel.ShowValue("5");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Signal.h"

class QWidget;

namespace platform::outside {
class ParamControl;
}
namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace dialogs {

class StepValuePanel {
public:
    enum class StepPart { Hidden, Offered };
    // Control ids, for owners and tests that find the parts.
    static constexpr int kCaptionId = 101;
    static constexpr int kValueId = 102;
    static constexpr int kButtonId = 103;

    // Places the parts on `form` from `top` (twips) as the dialogs' designs have them.
    StepValuePanel(QWidget& form, double top, StepPart step);
    ~StepValuePanel();
    StepValuePanel(const StepValuePanel&) = delete;
    StepValuePanel& operator=(const StepValuePanel&) = delete;

    platform::ui::Label& Caption() const { return *caption_; }
    platform::ui::PictureBox& Value() const { return *value_; }
    platform::outside::ParamControl& Button() const { return *button_; }
    void ShowValue(const std::string& text);
    // Moves the focus to the value box; a form that cannot take it yet is passed over.
    void FocusValue();

private:
    platform::ui::Label* caption_ = nullptr;
    platform::ui::PictureBox* value_ = nullptr;
    std::shared_ptr<platform::outside::ParamControl> button_;
    std::vector<platform::ScopedConnection> events_;
};

}  // namespace dialogs
