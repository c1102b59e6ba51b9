// The figures of the channel's length and velocity settings in the library-wide unit
// system: millimetres (velocity in m/s) or inches (velocity in in/ms).
//   const DisplayUnits units = DisplayUnits::Current();
//   range.SetDecimals(units.LengthDecimals());  range.SetMaxValue(units.Length(20000));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace display {

class DisplayUnits {
public:
    DisplayUnits(float factor, std::string text);
    // The unit system of the shared module.
    static DisplayUnits Current();

    // Only "mm" counts as millimetres; any other unit text means inches.
    bool Metric() const noexcept { return metric_; }
    float Factor() const noexcept { return factor_; }
    const std::string& Text() const noexcept { return text_; }

    // A length (or velocity) given in millimetres (m/s), in the current unit.
    float Length(float millimetres) const { return millimetres / factor_; }

    std::vector<float> VelocitySteps() const;
    std::int16_t VelocityDecimals() const noexcept { return metric_ ? 0 : 1; }
    std::string VelocityUnits() const { return metric_ ? "m/s" : "in/ms"; }

    // Range and the gate positions share steps and decimals; Range adds a second,
    // coarser precision from its threshold on.
    std::vector<float> LengthSteps() const;
    std::int16_t LengthDecimals() const noexcept { return metric_ ? 1 : 3; }
    float RangeThreshold() const noexcept { return metric_ ? 100.0f : 4.0f; }
    std::int16_t RangeDecimalsAbove() const noexcept { return metric_ ? 0 : 2; }
    // The smallest range the velocity rule allows.
    float RangeFloor() const noexcept { return metric_ ? 0.5f : 0.02f; }

private:
    float factor_;
    std::string text_;
    bool metric_;
};

}  // namespace display
