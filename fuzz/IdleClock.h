// The host target's event loop never sleeps out a wait of its own: where the main
// thread's loop would wait with nothing ready, or the harness pauses, the monotonic clock
// the process reads (Qt's timers, GLib, std::chrono::steady_clock) steps over the wait
// instead. An input's work and the order its timers fire in are as before; the time a
// host would spend idle is not spent. Deadlines the process hands to the kernel's waits
// take the steps back off, so a thread's timed wait lasts what it asked for: a channel's
// worker shoots at its own pace in real time. A wait for another thread to finish
// counts RealNow(), which never steps.
//   fuzz::idle::Install();
//   fuzz::idle::Pass(std::chrono::milliseconds(1));  // a pause of the harness's own
#pragma once

#include <chrono>

namespace fuzz::idle {

// The main thread's GLib context waits no more; safe to call again.
void Install();
// The clock steps by `wait` at once when installed; otherwise the thread sleeps.
void Pass(std::chrono::milliseconds wait);
// The system's monotonic time.
std::chrono::nanoseconds RealNow();

}  // namespace fuzz::idle
