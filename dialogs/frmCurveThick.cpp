/*
 * Holds a channel's curved-object settings while they are edited. The constructor picks steps,
 * decimals and limits by the module's unit, and AttachVoxtra loads and clamps the channel's
 * values. The Up, Down and Select methods change only the local copy. Apply writes all four values
 * and then calls UpdateCTParams; Cancel writes nothing.
 */
#include "dialogs/frmCurveThick.h"

#include <algorithm>

#include "dialogs/DialogRounding.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/Variant.h"

namespace dialogs {

// mm uses whole numbers, with diameter 50–4000 and thickness 5–500. Any other unit uses two
// decimals, with 2–160 and 0.2–20.
frmCurveThick::frmCurveThick() : unitText_(instrument::Module().UnitText) {
    if (unitText_ == "mm") {
        diameterSteps_ = {1, 2, 5, 10, 20, 50, 100};
        thicknessSteps_ = {1, 2, 5, 10, 20, 50};
        decimals_ = 0;
        diameterLimits_ = {50, 4000};
        thicknessLimits_ = {5, 500};
    } else {
        diameterSteps_ = {0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5};
        thicknessSteps_ = {0.05f, 0.1f, 0.2f, 0.5f, 1, 2};
        decimals_ = 2;
        diameterLimits_ = {2, 160};
        thicknessLimits_ = {0.2f, 20};
    }
}

float frmCurveThick::Round(double value) const { return static_cast<float>(RoundTo(value, decimals_)); }

float frmCurveThick::Clamp(double value, Limits limits) const {
    // The upper limit is applied first, then the lower; for example, 5000 within 50–4000 gives
    // 4000.
    return static_cast<float>(std::max<double>(std::min<double>(value, limits.upper), limits.lower));
}

void frmCurveThick::FitThicknessToDiameter() {
    // Caps the wall at half the diameter, so 100 with 80 gives 50. This does not check curved_.
    if (diameter_ / 2 < thickness_) thickness_ = Round(diameter_ / 2.0);
}

void frmCurveThick::AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) {
    channel_ = std::move(channel);
    diameter_ = Clamp(Round(channel_->Diameter()), diameterLimits_);
    thickness_ = Clamp(Round(channel_->Thickness()), thicknessLimits_);
    // Curved is chosen first so that SelectIgnoreThickness can still turn the object flat; a
    // curved channel with finite thickness off therefore opens flat.
    channel_->CurvedObject() ? SelectCurved() : SelectFlat();
    channel_->FiniteThickness() ? SelectThicknessKnown() : SelectIgnoreThickness();
}

void frmCurveThick::SelectCurved() {
    curved_ = true;
    FitThicknessToDiameter();
    thicknessKnown_ = true;
}

void frmCurveThick::SelectIgnoreThickness() {
    curved_ = false;
    thicknessKnown_ = false;
}

void frmCurveThick::DiameterUp() {
    // A larger diameter cannot make the wall too thick, so no fit is needed here.
    diameter_ = Round(std::min<double>(diameter_ + diameterSteps_[diameterStep_], diameterLimits_.upper));
}

void frmCurveThick::DiameterDown() {
    const double lowered = std::max<double>(diameter_ - diameterSteps_[diameterStep_], diameterLimits_.lower);
    diameter_ = static_cast<float>(lowered);
    // The fit sees the unrounded diameter: 60 down by 10 is 50, and thickness 30 becomes 25.
    FitThicknessToDiameter();
    diameter_ = Round(diameter_);
}

void frmCurveThick::ThicknessUp() {
    thickness_ = static_cast<float>(std::min<double>(thickness_ + thicknessSteps_[thicknessStep_], thicknessLimits_.upper));
    // Held at half the diameter only while curved: 25 up by 10 would be 35, but it is kept at 25
    // for a diameter of 50.
    if (curved_ && diameter_ / 2 < thickness_) thickness_ = diameter_ / 2;
    thickness_ = Round(thickness_);
}

void frmCurveThick::ThicknessDown() {
    thickness_ = Round(std::max<double>(thickness_ - thicknessSteps_[thicknessStep_], thicknessLimits_.lower));
}

// Wraps from the last step back to the first, starting at index 3.
void frmCurveThick::DiameterNextStep() { diameterStep_ = (diameterStep_ + 1) % diameterSteps_.size(); }
void frmCurveThick::ThicknessNextStep() { thicknessStep_ = (thicknessStep_ + 1) % thicknessSteps_.size(); }

void frmCurveThick::DiameterKey(int keyCode) {
    if (keyCode == 38 || keyCode == 39) DiameterUp();
    if (keyCode == 40 || keyCode == 37) DiameterDown();
}

void frmCurveThick::ThicknessKey(int keyCode) {
    if (keyCode == 38 || keyCode == 39) ThicknessUp();
    if (keyCode == 40 || keyCode == 37) ThicknessDown();
}

std::string frmCurveThick::StepText(float step) const {
    return platform::WithUserSeparator(platform::Variant(Round(step)).ToText());
}
std::string frmCurveThick::DiameterCaption() const { return StepText(diameterSteps_[diameterStep_]) + "  Diameter"; }
std::string frmCurveThick::ThicknessCaption() const {
    return StepText(thicknessSteps_[thicknessStep_]) + "  Thickness";
}
std::string frmCurveThick::Text(float value) const {
    return platform::WithUserSeparator(platform::Variant(Round(value)).ToText()) + " " + unitText_;
}
std::string frmCurveThick::DiameterText() const { return Text(diameter_); }
std::string frmCurveThick::ThicknessText() const { return Text(thickness_); }

void frmCurveThick::Apply() {
    if (!channel_) return;
    channel_->CurvedObject(curved_);
    channel_->Diameter(diameter_);
    channel_->Thickness(thickness_);
    channel_->FiniteThickness(thicknessKnown_);
    channel_->UpdateCTParams();
    // Dropping the channel makes a second Apply do nothing.
    channel_.reset();
}

}  // namespace dialogs
