// The rules between a channel's display settings: run on a setting's change, they push
// the value to the A-scan control, keep dependent settings consistent and raise the
// part's events. Writes inside a rule run the written setting's rule at once, nested.
//   rules.Attach(DigSetting::Range, range);    // range's changes now reach the rule
//   rules.DetachAll();
#pragma once

#include <cstddef>
#include <vector>

#include "display/DigSetting.h"
#include "platform/base/Signal.h"

namespace instrument {
class PRProperty;
}

namespace display {

class KovraDig;

class DisplayRules {
public:
    explicit DisplayRules(KovraDig& dig) : dig_(dig) {}

    // Connects the setting's change (and, for the settings a DGS curve locks, its
    // refusal message) to its rule; settings without a rule here are left alone.
    void Attach(DigSetting setting, instrument::PRProperty& property);
    void DetachAll() { connections_.clear(); }

private:
    void OnAlarmLogic();
    void OnAlarmSwitch();
    void OnSetupGate();
    void OnAngle();
    void OnASwitch();
    void OnBSwitch();
    void OnGatePosition(DigSetting gateSetting);
    void OnThreshold(DigSetting threshold);
    void OnProbeDelay();
    void OnMeasMode();
    void OnDisplayDelay();
    void OnRange();
    void OnReject();
    void OnHighFFT();
    void OnLowFFT();
    void OnUSVelocity();
    void OnDisplay();
    void OnMeasValue();
    void OnModeLocked();
    void OnParamLocked();

    // Display rule parts.
    void AdjustThresholds(int display, int oldDisplay);
    void AdjustReject(int display, int oldDisplay);
    void AdjustCurveForDisplay(int display, int oldDisplay, int dacMode);
    [[nodiscard]] bool GateOn(DigSetting gateSwitch) const;
    [[nodiscard]] std::size_t SetupGateIndex() const;

    KovraDig& dig_;
    std::vector<platform::ScopedConnection> connections_;
};

}  // namespace display
