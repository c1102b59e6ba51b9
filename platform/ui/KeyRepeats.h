// A held key as the application sees it: one press, presses flagged auto-repeated while
// it stays down, and one release when it comes up. On X11 the server itself tells a
// repeat from a release (it sends no release for a repeat), so nothing depends on the
// next event having arrived when a release is read; elsewhere the platform's own flags
// stand.
//   platform::ui::TellKeyRepeatsByTheServer();   // once a window takes keys
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::ui {

// Asks the window system for repeats without releases and flags the repeated presses;
// once per application, harmless again. False where the window system has no such mode.
// A key held from one window repeats into whichever window takes the input next, and is
// flagged so there too, until it comes up.
bool TellKeyRepeatsByTheServer();

// The same telling over key events as they come, with `down` answering whether a key
// (by its native code) is down now, as the server's keyboard state answers; for tests
// off X11. It ends with the returned object.
using KeyDownNow = std::function<bool(std::uint32_t code)>;
[[nodiscard]] std::shared_ptr<void> TellKeyRepeatsBy(KeyDownNow down);

}  // namespace platform::ui
