// The settings of a channel's display part, in their declaration order; the index of
// each in the part's table of setting objects.
//   const auto& range = dig.Setting(DigSetting::Range);
#pragma once

#include <cstddef>

namespace display {

enum class DigSetting {
    USVelocity,
    Range,
    DisplayDelay,
    Display,
    Reject,
    LowFFT,
    HighFFT,
    ProbeDelay,
    AStart,
    AWidth,
    AThreshold,
    ASwitch,
    BStart,
    BWidth,
    BThreshold,
    BSwitch,
    SetupGate,
    AlarmSwitch,
    AlarmLogic,
    MeasValue,
    MeasMode,
    Angle,
    DacMode,
    DacPoints,
    DacCurve,
    TransferLoss,
    MaterialAtten,
    ReferenseAtten,
};

constexpr std::size_t kDigSettingCount = static_cast<std::size_t>(DigSetting::ReferenseAtten) + 1;

}  // namespace display
