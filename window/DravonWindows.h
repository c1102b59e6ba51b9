// The windows of the dual-channel build: the instrument window and the small window
// over their Qt forms, with the forms' timers wired to the windows' ticks.
//   auto inst = Instrument::Create(MakeDravonChannel, std::make_shared<DravonWindows>());
//   inst->Session().ShowLargeWindow();
#pragma once

#include "instrument/PRWindows.h"

namespace window {

class DravonWindows : public instrument::PRWindowFactory {
public:
    std::shared_ptr<instrument::LargePRWindow> NewLargeWindow() override;
    std::shared_ptr<instrument::SmallPRWindow> NewSmallWindow() override;
    // The zero calibration comes with the calibration dialogs.
    std::shared_ptr<instrument::ZeroCalibDialog> NewZeroCalibDialog() override { return nullptr; }
};

}  // namespace window
