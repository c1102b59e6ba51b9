// The zero calibration of both channels: they fire in dual pulser mode with the RF
// display into the window's own multichannel A-scan control, which computes and keeps
// the zero correction 100 ms after the start; Repeat runs it again, Exit leaves.
//   frmZeroCalib zero(control);  zero.AttachVoxtra(channels);  zero.Load();
//   zero.Tick();   // 100 ms later: calibrates and reports    zero.Exit();
#pragma once

#include <memory>
#include <vector>

#include "platform/com/Dispatch.h"

namespace instrument {
class VOXTRA;
}

namespace dialogs {

class frmZeroCalib {
public:
    using ChannelList = std::vector<std::shared_ptr<instrument::VOXTRA>>;

    // `control`: the window's multichannel A-scan control.
    explicit frmZeroCalib(platform::DispatchPtr control);
    ~frmZeroCalib();
    frmZeroCalib(const frmZeroCalib&) = delete;
    frmZeroCalib& operator=(const frmZeroCalib&) = delete;

    void AttachVoxtra(const ChannelList& channels);
    void Load();
    bool ButtonsEnabled() const { return !timerOn_; }
    bool TimerOn() const { return timerOn_; }
    void Tick();
    void Repeat();
    // Stops the acquisition and takes the closing window's control from both channels;
    // they keep firing in dual pulser mode with the RF display.
    void Exit();

private:
    platform::DispatchPtr control_;
    ChannelList channels_;
    bool timerOn_ = false;
    bool loaded_ = false;
};

}  // namespace dialogs
