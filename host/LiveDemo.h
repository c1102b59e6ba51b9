// The live A-scan view as orvex-demo shows it: the control created by its ProgID, in the
// demo window, set up for the steel block, answering the user's gate drags, and started.
// Its end stops nothing: Stop() first, then the control's window goes and the site is let go.
//   host::LiveDemo demo(site);                      // raises what the control raises
//   if (const auto& why = demo.Failure()) { std::cerr << *why; return 1; }
//   demo.Window().show();  app.exec();  demo.Stop();
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/DemoWindow.h"
#include "platform/com/control/Control.h"

namespace host {

class LiveDemo {
public:
    explicit LiveDemo(platform::com::ControlSite& site);
    ~LiveDemo();
    LiveDemo(const LiveDemo&) = delete;
    LiveDemo& operator=(const LiveDemo&) = delete;

    // Why there is no live view; nullopt when it runs.
    const std::optional<std::string>& Failure() const { return failure_; }
    // Valid only when there is no failure.
    platform::com::Control& Control() { return *control_; }
    DemoWindow& Window() { return *window_; }
    // Stops the acquisition (AutomationError as the control raises it).
    void Stop();

private:
    void End();

    std::shared_ptr<platform::com::Control> control_;
    std::unique_ptr<DemoWindow> window_;
    std::optional<std::string> failure_;
};

}  // namespace host
