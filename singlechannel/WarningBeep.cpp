#include "singlechannel/WarningBeep.h"

#include "instrument/PRModule.h"

namespace singlechannel {

// The speaker service plays the tones away from the caller, the user-interface thread,
// which goes on at once.
void WarningBeep() { platform::sound::Beep(kWarningTones); }

void InstallWarningBeep() { instrument::SetWarningBeepHook(WarningBeep); }

}  // namespace singlechannel
