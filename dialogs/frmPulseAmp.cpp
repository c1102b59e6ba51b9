/*
 * Shows and steps the attached channel's firing level, reading it back from the channel on every
 * call instead of keeping a copy.
 */
#include "dialogs/frmPulseAmp.h"

#include "instrument/VOXTRA.h"

namespace dialogs {

std::string frmPulseAmp::ValueText() const {
    return channel_ ? std::to_string(channel_->FiringLevel() + 1) : std::string();
}

void frmPulseAmp::StepBy(int delta) {
    if (!channel_) return;
    const int level = channel_->FiringLevel() + delta;
    // A step that would leave 0 to 17 is dropped, not clamped.
    if (level < 0 || level > kTopLevel) return;
    channel_->FiringLevel(static_cast<std::int16_t>(level));
}

void frmPulseAmp::KeyDown(int keyCode) {
    if (keyCode == 38 || keyCode == 39) Up();
    if (keyCode == 40 || keyCode == 37) Down();
}

}  // namespace dialogs
