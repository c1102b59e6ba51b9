#include "singlechannel/WarningBeep.h"

#include "instrument/PRModule.h"

namespace singlechannel {

// The caller, the user-interface thread, goes on once both tones have sounded.
void WarningBeep() { platform::sound::Beep(kWarningTones, platform::sound::BeepReturn::AfterTones); }

void InstallWarningBeep() { instrument::SetWarningBeepHook(WarningBeep); }

}  // namespace singlechannel
