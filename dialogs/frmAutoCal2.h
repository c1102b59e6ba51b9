// The result of a two-echo calibration: shows the computed probe delay and sound velocity
// and, on Apply, writes them into the channel (velocity first, then the delay).
//   frmAutoCal2 result;  result.AttachVoxtra(channel);  result.ProbeDelay = 2;
//   result.USVel = 5917;  result.IniFrmControl();  result.Apply();   // or Cancel()
#pragma once

#include <memory>
#include <string>

namespace instrument {
class VOXTRA;
}

namespace dialogs {

class frmAutoCal2 {
public:
    float ProbeDelay = 0;  // µs
    float USVel = 0;       // m/s, or in/ms in the inch unit

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { channel_ = std::move(channel); }
    void IniFrmControl();

    // The four boxes, top to bottom, and the two buttons.
    const std::string& DelayTitle() const { return delayTitle_; }
    std::string DelayText() const;
    static std::string VelocityTitle() { return "US Velocity"; }
    std::string VelocityText() const;
    const std::string& ApplyCaption() const { return applyCaption_; }
    const std::string& CancelCaption() const { return cancelCaption_; }
    bool BoldCaptions() const { return bold_; }

    void Apply();
    void Cancel() { channel_.reset(); }

private:
    std::shared_ptr<instrument::VOXTRA> channel_;
    std::string delayTitle_;
    std::string applyCaption_;
    std::string cancelCaption_;
    bool bold_ = true;
};

}  // namespace dialogs
