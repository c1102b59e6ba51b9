// The single-channel build's warning sound: a higher tone, then a lower one, each a
// quarter second, through the sound service. Installed as the library's beep hook.
//   InstallWarningBeep();
//   instrument::WarningBeep();   // two tones
#pragma once

#include <cstdint>

namespace singlechannel {

// The speaker timer's reload values 4265 and 8361 over its 1.193182 MHz input.
inline constexpr std::uint32_t kHighToneHz = 280;
inline constexpr std::uint32_t kLowToneHz = 143;
inline constexpr std::uint32_t kToneMs = 250;

void WarningBeep();
// Makes WarningBeep the sound of every refused input; idempotent.
void InstallWarningBeep();

}  // namespace singlechannel
