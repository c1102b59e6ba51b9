// The single-channel build's warning sound: a higher tone, then a lower one, each a
// quarter second, through the speaker service. Installed as the library's beep hook.
//   InstallWarningBeep();
//   instrument::WarningBeep();   // two tones; returns after both, half a second later
#pragma once

#include <array>

#include "platform/sound/Beep.h"

namespace singlechannel {

// The speaker timer's reload values: about 279.8 Hz, then 142.7 Hz.
inline constexpr std::array<platform::sound::Tone, 2> kWarningTones{{{0x10A9, 250}, {0x20A9, 250}}};

void WarningBeep();
// Makes WarningBeep the sound of every refused input; idempotent.
void InstallWarningBeep();

}  // namespace singlechannel
