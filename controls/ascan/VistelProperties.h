// The persisted properties of the A-scan control as one snapshot: keys, kinds,
// defaults and the version each appeared in. The control fills it from its parts
// to save and hands it back to them after a load.
//   VistelProperties p;  p.Exchange(px);            // loading: defaults where missing
//   acquisition.Load(p.Acquisition());
#pragma once

#include <cstdint>
#include <string>

#include "controls/ascan/engine/Acquisition.h"
#include "platform/com/control/PropExchange.h"

namespace controls::ascan {

struct GateProperties {
    float start = 0;
    float width = 0;
    std::int16_t threshold = 0;
    bool visible = false;
};

struct VistelProperties {
    static constexpr platform::com::ExchangeVersion kVersion{1, 3};

    float usVelocity = 3255.0f;
    float range = 100.0f;
    float displayDelay = 0.0f;
    float probeDelay = 0.0f;
    bool ttMode = false;
    std::int16_t displayMode = 0;
    GateProperties gateA{30.0f, 40.0f, 30, false};
    GateProperties gateB{60.0f, 20.0f, 40, false};
    std::int16_t prf = 500;
    bool smallScreen = false;
    std::int32_t measMode = 0;
    std::int16_t probeAngle = 0;
    std::int32_t dacMode = 0;
    std::int16_t curveMode = 0;
    float highestFFTFreq = 10.0f;
    float highFFT = 10.0f;
    float lowFFT = 10.0f;
    std::int16_t reject = 0;
    std::int16_t averaging = 1;  // 32-bit through dispatch, 16-bit when stored
    float diameter = -1.0f;
    float thickness = -1.0f;
    std::string gainString = "Gain";
    bool officeMode = false;
    std::int16_t colorScheme = 0;

    // Loads (defaults for keys missing or newer than the stored state), saves or resets.
    void Exchange(platform::com::PropExchange& px);

    // What the acquisition keeps of it.
    StoredAcquisition Acquisition() const;
};

}  // namespace controls::ascan
