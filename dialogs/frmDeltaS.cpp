/*
 * Builds the delta-s tool from the module's channel and unit settings and keeps an editable
 * velocity property that starts at the channel's own velocity. It turns each reading into display
 * text. NewRealValue either stores a reading or marks it below threshold. Both NewRealValue and
 * every velocity change run Refresh, which scales the reading by the tool's velocity over the
 * channel's velocity. Print copies the text and velocity into the module for the report. Ok
 * disconnects, clears the module's delta-s entries and drops the channel; after that, Print does
 * nothing and Refresh recomputes no reading.
 */
#include "dialogs/frmDeltaS.h"

#include <vector>

#include "dialogs/DialogRounding.h"
#include "dialogs/DialogTexts.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"

namespace dialogs {

frmDeltaS::frmDeltaS() {
    auto& module = instrument::Module();
    channel_ = module.DeltaSChannel;
    // A unit factor of zero or below counts as 1, so the limits below never divide by zero.
    const float unitFactor = module.UnitFactor > 0 ? module.UnitFactor : 1.0f;
    // A factor above 1, such as 25.4 for inches, gives three decimals. Otherwise the range
    // decides: range 100 gives 100/200 = 0.5, which is at least 0.1, so one decimal; range 19
    // gives 0.095, so two decimals.
    if (unitFactor > 1) {
        decimals_ = 3;
    } else {
        decimals_ = channel_->Range()->Value() / 200 >= 0.1f ? 1 : 2;
    }

    // Only the exact unit text "mm" selects m/s, zero decimals and the metric steps; any other
    // unit gets in/ms with the inch steps.
    const bool metric = module.UnitText == "mm";
    velocity_ = std::make_shared<instrument::PRProperty>();
    velocity_->SetUnits(metric ? "m/s" : "in/ms");
    velocity_->SetDecimals(metric ? 0 : 1);
    std::string caption = "US &Velocity";
    // The translated texts are looked up only when the channel has a language id; otherwise the
    // English defaults given as LangText's third argument stay.
    if (channel_->MultilanguageID() != 0) {
        caption = LangText(*channel_, 130, caption);
        printCaption_ = LangText(*channel_, 127, printCaption_);
    }
    velocity_->SetCaptionText(caption);
    velocity_->SetEditable(true);
    velocity_->SetSteps(metric ? std::vector<float>{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}
                               : std::vector<float>{0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 25, 50});
    velocity_->SetNumericMode(true);
    // A step of the tool's velocity rereads the channel's: each step holds the channel
    // (the single-channel engine by its own owners) as the channel's settings do.
    velocity_->SetKeeper(channel_->weak_from_this());
    // The limits are 1000 to 9000 divided by the unit factor; with 25.4 they come to about 39.4
    // and 354.3.
    velocity_->SetMinValue(1000 / unitFactor);
    velocity_->SetMaxValue(9000 / unitFactor);
    auto channelVelocity = channel_->USVelocity();
    // The tool opens on the channel's velocity and step, so the first reading is shown unscaled.
    velocity_->SetValue(channelVelocity->Value());
    velocity_->SetStepIndex(channelVelocity->StepIndex());
    velocity_->SetMenus({0});
    velocity_->ActivateMenu(0);
    // The handler is connected only after SetValue, so seeding the value does not refresh a
    // half-built tool; the lambda captures this, which is why the destructor and Ok disconnect it.
    velocityChanged_ = velocity_->ValueChanged.Connect([this] { Refresh(); });
    Refresh();
}

frmDeltaS::~frmDeltaS() { velocityChanged_.Disconnect(); }

void frmDeltaS::NewRealValue(std::optional<float> value) {
    belowThreshold_ = !value.has_value();
    if (value) value_ = *value;
    Refresh();
}

void frmDeltaS::Refresh() {
    if (belowThreshold_) {
        text_ = "<Threshold";
        return;
    }
    if (!channel_) return;
    const double channelVelocity = channel_->USVelocity()->Value();
    // A reading of 12.4 at a channel velocity of 5920, with the tool at 2960, gives 12.4 × 2960 /
    // 5920 = 6.2.
    const double shown = value_ * velocity_->Value() / channelVelocity;
    // The value is rounded to the constructor's decimals, then written with the user's decimal
    // separator and the module's unit, for example "6,2 mm" with a comma separator.
    text_ = platform::WithUserSeparator(platform::NumberText(static_cast<float>(RoundTo(shown, decimals_)))) + " " +
            instrument::Module().UnitText;
}

void frmDeltaS::Print(const Report& report) {
    if (!channel_) return;
    auto& module = instrument::Module();
    // The text and velocity are stored before printing so the report's legend can read them.
    module.DeltaSText = text_;
    module.DeltaSVelocity = velocity_->Value();
    // The report runs the event loop: the tool may end under it, the channel lives on.
    const std::shared_ptr<instrument::VOXTRA> channel = channel_;
    // An empty report falls back to the channel's own results page.
    if (report)
        report(*channel);
    else
        channel->PrintResults();
}

void frmDeltaS::Ok() {
    // Disconnects before clearing the module's form, channel and open flag; the tool's own channel
    // reference goes last, which turns Print and Refresh into no-ops.
    velocityChanged_.Disconnect();
    auto& module = instrument::Module();
    module.DeltaSForm.reset();
    module.DeltaSChannel.reset();
    module.DeltaSToolOpen = false;
    channel_.reset();
}

}  // namespace dialogs
