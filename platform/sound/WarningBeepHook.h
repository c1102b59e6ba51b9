// The sound a library makes on a refused input: a settable function, silent until a
// build installs one (the single-channel library plays its two tones through it).
//   auto previous = SetWarningBeepHook([] { Beep(880, 100); });
//   RunWarningBeepHook();
#pragma once

#include <functional>

namespace platform::sound {

// Installs `hook` (an empty function silences the beep) and answers the one it replaces.
std::function<void()> SetWarningBeepHook(std::function<void()> hook);
// Calls the installed hook; does nothing when none is installed.
void RunWarningBeepHook();

}  // namespace platform::sound
