#include "singlechannel/WarningBeep.h"

#include "platform/sound/Beep.h"
#include "platform/sound/WarningBeepHook.h"

namespace singlechannel {

void WarningBeep() {
    platform::sound::Beep(kHighToneHz, kToneMs);
    platform::sound::Beep(kLowToneHz, kToneMs);
}

void InstallWarningBeep() { platform::sound::SetWarningBeepHook(WarningBeep); }

}  // namespace singlechannel
