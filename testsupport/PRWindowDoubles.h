// Recording stand-ins for the instrument windows and the zero-calibration dialog: each
// call goes to a shared log as "<window>:<call>"; attaching fires every channel, and
// an empty channel entry raises 91 as the forms do.
//   Calls log;  auto factory = std::make_shared<PRWindowFactoryDouble>(&log);
//   session.ShowLargeWindow();  factory->large->Raise(factory->large->UnloadRequest);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "instrument/PRWindows.h"
#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"

namespace testsupport {

using instrument::ChannelList;
using WindowCalls = std::vector<std::string>;

// Shared logging and attaching for the three window doubles; log is not owned and must outlive
// every window that writes to it.
struct LogWindow {
    WindowCalls* log;
    std::string name;
    void Log(const std::string& entry) const { log->push_back(name + ":" + entry); }
    // Fires each channel with true in list order; a null entry raises ObjectNotSet after the
    // entries before it have already fired.
    static void Attach(const ChannelList& channels) {
        for (const auto& channel : channels) {
            if (!channel) throw platform::AutomationError(platform::err::ObjectNotSet);
            channel->Fire(true);
        }
    }
};

// enable_shared_from_this lets Raise keep the window alive, so the window must be owned by a
// shared_ptr, as NewLargeWindow makes it.
class LargeWindowDouble : public instrument::LargePRWindow, public std::enable_shared_from_this<LargeWindowDouble> {
public:
    explicit LargeWindowDouble(WindowCalls* log) : w_{log, "large"} {}
    void AttachVoxtra(const ChannelList& channels) override {
        w_.Log("AttachVoxtra");
        LogWindow::Attach(channels);
    }
    void SetCaption(const std::string& caption) override { w_.Log("Caption " + caption); }
    void Show() override { w_.Log("Show"); }
    void Unload() override { w_.Log("Unload"); }
    void BeforeUnload() override { w_.Log("BeforeUnload"); }
    // A window raises with itself kept alive.
    void Raise(platform::Signal<>& event) {
        // Holds a reference while the signal is emitted, so a handler that releases the last other
        // pointer, for example by unloading the window, does not destroy it mid-emit.
        auto self = shared_from_this();
        event.Emit();
    }

private:
    LogWindow w_;
};

class SmallWindowDouble : public instrument::SmallPRWindow {
public:
    explicit SmallWindowDouble(WindowCalls* log) : w_{log, "small"} {}
    void AttachVoxtra(const ChannelList& channels) override {
        w_.Log("AttachVoxtra");
        LogWindow::Attach(channels);
    }
    void SetCaption(const std::string& caption) override { w_.Log("Caption " + caption); }
    void Show() override { w_.Log("Show"); }
    void Unload() override { w_.Log("Unload"); }
    // Positions are written with std::to_string, so 10 and 20 log as "Move 10.000000 20.000000".
    void Move(float left, float top) override { w_.Log("Move " + std::to_string(left) + " " + std::to_string(top)); }
    void StopOperation() override { w_.Log("StopOperation"); }

private:
    LogWindow w_;
};

class ZeroCalibDouble : public instrument::ZeroCalibDialog {
public:
    // Logs under the name zero, so entries read "zero:ShowModal".
    explicit ZeroCalibDouble(WindowCalls* log) : w_{log, "zero"} {}
    void AttachVoxtra(const ChannelList& channels) override {
        w_.Log("AttachVoxtra");
        LogWindow::Attach(channels);
    }
    void ShowModal() override { w_.Log("ShowModal"); }

private:
    LogWindow w_;
};

class PRWindowFactoryDouble : public instrument::PRWindowFactory {
public:
    explicit PRWindowFactoryDouble(WindowCalls* log) : log_(log) {}
    // Each call replaces large, so the test reaches the window made last; an earlier one stays
    // alive only while something else holds it.
    std::shared_ptr<instrument::LargePRWindow> NewLargeWindow() override {
        large = std::make_shared<LargeWindowDouble>(log_);
        return large;
    }
    std::shared_ptr<instrument::SmallPRWindow> NewSmallWindow() override {
        small = std::make_shared<SmallWindowDouble>(log_);
        return small;
    }
    // The dialog is not kept; tests see it only through the log.
    std::shared_ptr<instrument::ZeroCalibDialog> NewZeroCalibDialog() override {
        return std::make_shared<ZeroCalibDouble>(log_);
    }

    std::shared_ptr<LargeWindowDouble> large;  // the last ones made
    std::shared_ptr<SmallWindowDouble> small;

private:
    WindowCalls* log_;
};

}  // namespace testsupport
