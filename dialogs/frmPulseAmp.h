// The firing-level dialog: steps the current channel's pulser firing level, shown 1 to
// 18 for the levels 0 to 17.
//   frmPulseAmp dialog;  dialog.AttachVoxtra(channel);
//   dialog.Up();  std::string shown = dialog.ValueText();
#pragma once

#include <memory>
#include <string>

namespace instrument {
class VOXTRA;
}

namespace dialogs {

class frmPulseAmp {
public:
    static constexpr int kTopLevel = 17;

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { channel_ = std::move(channel); }
    std::string ValueText() const;
    // Beyond 0 .. 17 nothing is written.
    void Up() { StepBy(1); }
    void Down() { StepBy(-1); }
    // The arrow keys in the value box: up/right step up, down/left step down.
    void KeyDown(int keyCode);
    void Unload() { channel_.reset(); }

private:
    void StepBy(int delta);

    std::shared_ptr<instrument::VOXTRA> channel_;
};

}  // namespace dialogs
