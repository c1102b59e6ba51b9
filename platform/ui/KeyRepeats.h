// A held key as the application sees it: one press, presses flagged auto-repeated while
// it stays down, and one release when it comes up. On X11 the server itself tells a
// repeat from a release (it sends no release for a repeat), so nothing depends on the
// next event having arrived when a release is read; elsewhere the platform's own flags
// stand.
//   platform::ui::TellKeyRepeatsByTheServer();   // once a window takes keys
#pragma once

namespace platform::ui {

// Asks the window system for repeats without releases and flags the repeated presses;
// once per application, harmless again. False where the window system has no such mode.
bool TellKeyRepeatsByTheServer();

}  // namespace platform::ui
