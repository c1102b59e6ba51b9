/*
 * Backs the calibration result dialog. IniFrmControl loads the localized title and captions from
 * the channel, the text methods format ProbeDelay and USVel with the user's separator, and Apply
 * writes both values to the channel.
 */
#include "dialogs/frmAutoCal2.h"

#include "dialogs/DialogTexts.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/Variant.h"

namespace dialogs {

void frmAutoCal2::IniFrmControl() {
    // Without a channel the captions stay empty and bold_ keeps its default.
    if (!channel_) return;
    delayTitle_ = LangText(*channel_, 316, "Probe Delay");
    applyCaption_ = LangText(*channel_, 320, "&Apply");
    cancelCaption_ = LangText(*channel_, 182, "&Cancel");
    bold_ = CaptionsBold(*channel_);
}

std::string frmAutoCal2::DelayText() const {
    return platform::WithUserSeparator(platform::Variant(ProbeDelay).ToText()) + " \xC2\xB5s";
}

std::string frmAutoCal2::VelocityText() const {
    const char* unit = instrument::Module().UnitText == "mm" ? " m/s" : " in/ms";
    return platform::WithUserSeparator(platform::Variant(USVel).ToText()) + unit;
}

void frmAutoCal2::Apply() {
    if (channel_) {
        channel_->USVelocity()->SetValue(USVel);
        channel_->ProbeDelay()->SetValue(ProbeDelay);
    }
    // Dropping the channel makes a second Apply, or a later Cancel, do nothing.
    channel_.reset();
}

}  // namespace dialogs
