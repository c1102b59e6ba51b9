// The dB-per-length dialog: steps the attenuation that the window's A-scan control
// applies to the current channel as a dB/mm curve; OFF sets it to 0. On the
// single-channel control the value has its own number and no channel index.
//   Module().DBMMControl = control;  Module().DBMMChannel = 0;
//   frmDBMM dialog;  dialog.Up();  dialog.NextStep();  dialog.Off();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Dispatch;
}

namespace dialogs {

class frmDBMM {
public:
    enum class Control { Multichannel, SingleChannel };

    // Takes the control, the channel index and the unit from the library-wide variables.
    explicit frmDBMM(Control kind = Control::Multichannel);

    float Value() const;  // the control's value, to 3 decimals
    std::string ValueText() const;
    const std::string& Caption() const { return caption_; }
    float UpperLimit() const { return upper_; }
    float Step() const { return steps_[stepIndex_]; }
    std::int16_t StepIndex() const { return stepIndex_; }

    void Up();
    void Down();
    void NextStep();
    void Off();
    // The arrow keys in the value box: up/right step up, down/left step down.
    void KeyDown(int keyCode);

private:
    void Write(double value);
    double Read() const;
    void SetCaption();

    std::shared_ptr<platform::Dispatch> control_;
    std::int16_t channel_ = 0;
    Control kind_;
    std::string unitText_;
    float upper_ = 2;
    std::vector<float> steps_;
    std::int16_t stepIndex_ = 3;
    std::string caption_;
};

}  // namespace dialogs
