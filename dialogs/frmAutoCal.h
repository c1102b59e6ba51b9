// The two-echo calibration: finds a channel's probe delay and sound velocity from two
// echoes of known path, in three steps (echo A, echo B, review), and shows the result.
//   frmAutoCal cal;  cal.AttachVoxtra(channel);  cal.IniFrmControl();
//   cal.Tick();  cal.Next();  cal.Tick();  cal.Next();  cal.Autocal();
//   // closing (Cancel, or either button of the result) puts gain and measuring mode back
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Signal.h"

namespace instrument {
class PRProperty;
class VOXTRA;
}  // namespace instrument

namespace dialogs {

class frmAutoCal2;

class frmAutoCal {
public:
    enum Row { GainRow = 1, PathA = 2, TimeA = 3, PathB = 4, TimeB = 5 };

    // Runs the result dialog modally; it returns after Apply or Cancel.
    using ResultRunner = std::function<void(frmAutoCal2&)>;

    // The title of the "Wrong Values!" warning differs between the builds.
    static constexpr const char* kDualTitle = "ORVEX 2005";
    static constexpr const char* kSingleTitle = "ORVEX 2007";

    explicit frmAutoCal(ResultRunner showResult, std::string warningTitle = kDualTitle);
    ~frmAutoCal();
    frmAutoCal(const frmAutoCal&) = delete;
    frmAutoCal& operator=(const frmAutoCal&) = delete;

    // Keeps the channel and measures by flank until the dialog closes.
    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel);
    void IniFrmControl();

    std::int16_t Step() const { return step_; }
    void Next();
    void Back();
    bool NextEnabled() const { return nextEnabled_; }
    bool BackEnabled() const { return step_ > 0; }
    bool AutocalEnabled() const { return step_ == 2; }
    bool TimerOn() const { return !closed_ && step_ < 2; }
    bool ButtonEnabled(Row row) const;
    instrument::PRProperty& Setting(Row row) const;

    // Timer1: takes the echo time of the current step's gate.
    void Tick();
    void Autocal();
    void Cancel() { Close(); }

    bool Hidden() const { return hidden_; }
    bool Closed() const { return closed_; }
    const std::string& AutocalCaption() const { return autocalCaption_; }
    const std::string& CancelCaption() const { return cancelCaption_; }
    // Autocal and Cancel are bold, except in German.
    bool BoldCaptions() const { return boldCaptions_; }

private:
    void SelectStep(std::int16_t step);
    void Close();

    ResultRunner showResult_;
    std::string warningTitle_;
    std::shared_ptr<instrument::VOXTRA> channel_;
    std::shared_ptr<instrument::PRProperty> rows_[5];
    platform::Connection gainChanged_;
    std::int16_t step_ = 0;
    bool nextEnabled_ = true;
    float startGain_ = 0;
    float startProbeDelay_ = 0;
    std::int32_t savedMeasMode_ = 0;
    bool hidden_ = false;
    bool closed_ = false;
    std::string autocalCaption_;
    std::string cancelCaption_;
    bool boldCaptions_ = true;
};

}  // namespace dialogs
