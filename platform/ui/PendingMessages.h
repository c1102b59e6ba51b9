// Handling the user-interface thread's waiting messages from inside a running routine,
// so that timers and buttons get their turn; nothing without a GUI application.
//   for (int i = 0; i < 100; ++i) platform::ui::ProcessPendingMessages();
#pragma once

namespace platform::ui {

// Handles every message waiting now, then returns.
void ProcessPendingMessages();

}  // namespace platform::ui
