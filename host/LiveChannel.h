// One engine channel live on the demo board, drawing into a single-channel A-scan control
// in a hidden form: what the host programs that drive a channel without the instrument share.
//   host::PreferOffscreen();  QApplication app(argc, argv);  auto board = DemoBoard::Install();
//   int status = host::RunLiveChannel("Report", "report", SetUp, 1500, [](auto& channel) { ...; return 0; });
#pragma once

#include <functional>
#include <memory>

namespace engine {
class Kovra;
}

namespace host {

// Runs Qt offscreen when there is no display and none was chosen.
void PreferOffscreen();
// Lets the user-interface thread work for that long.
void Wait(int milliseconds);

// Creates the control and a channel under the registry key `key`, applies `setUp`,
// fires for `settleMs` and hands the channel to `work`, whose result it returns; then
// it stops firing and takes the control down. An automation error on the way is
// reported as "`what` failed: error N" and gives 1. The board must be on the bus.
int RunLiveChannel(const char* key, const char* what, const std::function<void(engine::Kovra&)>& setUp, int settleMs,
                   const std::function<int(const std::shared_ptr<engine::Kovra>&)>& work);

}  // namespace host
