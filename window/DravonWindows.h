// The windows of the dual-channel build: the instrument window, the small window and the
// zero calibration over their Qt forms, with the forms' timers wired to the windows' ticks.
//   auto inst = Instrument::Create(MakeDravonChannel, std::make_shared<DravonWindows>());
//   inst->Session().ShowLargeWindow();
#pragma once

#include "instrument/PRWindows.h"
#include "window/FormLayout.h"

namespace window {

class DravonWindows : public instrument::PRWindowFactory {
public:
    // `source` makes the controls the forms host (by their registration unless a test
    // gives them).
    explicit DravonWindows(FormLayout::ControlSource source = FormLayout::ByRegistration) : source_(std::move(source)) {}

    std::shared_ptr<instrument::LargePRWindow> NewLargeWindow() override;
    std::shared_ptr<instrument::SmallPRWindow> NewSmallWindow() override;
    std::shared_ptr<instrument::ZeroCalibDialog> NewZeroCalibDialog() override;

private:
    FormLayout::ControlSource source_;
};

}  // namespace window
