// The delta-s read-out: the channel's path difference between the gates, rescaled from
// the channel's sound velocity to the tool's own, fed by the window's read-out tick.
//   Module().DeltaSChannel = channel;  frmDeltaS tool;
//   tool.NewRealValue(12.4f);  std::string shown = tool.Text();   tool.Ok();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Signal.h"

namespace instrument {
class PRProperty;
class VOXTRA;
}  // namespace instrument

namespace dialogs {

class frmDeltaS {
public:
    // Takes the channel and the unit from the library-wide variables.
    frmDeltaS();
    ~frmDeltaS();
    frmDeltaS(const frmDeltaS&) = delete;
    frmDeltaS& operator=(const frmDeltaS&) = delete;

    // Without a value the reading is below the threshold.
    void NewRealValue(std::optional<float> value = std::nullopt);
    const std::string& Text() const { return text_; }
    int Decimals() const { return decimals_; }
    instrument::PRProperty& Velocity() const { return *velocity_; }
    const std::string& PrintCaption() const { return printCaption_; }

    // How a report is printed: the caller's road to a channel's results page.
    using Report = std::function<void(instrument::VOXTRA& channel)>;
    // Keeps the read-out and the velocity for the legend, then prints the channel's
    // results page by `report`, or straight through the channel without one.
    void Print(const Report& report = {});
    void Ok();

private:
    void Refresh();

    std::shared_ptr<instrument::VOXTRA> channel_;
    std::shared_ptr<instrument::PRProperty> velocity_;
    platform::Connection velocityChanged_;
    bool belowThreshold_ = true;
    float value_ = 0;
    int decimals_ = 1;
    std::string text_;
    std::string printCaption_ = "&Print";
};

}  // namespace dialogs
