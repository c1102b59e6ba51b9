// Lists every echo in a gate: up to eight records of time and amplitude, the
// amplitude in dB against half the screen height or against the DAC curve.
//   FindAllResult r = FindAll(gateA.Window(), trace, DisplayModeOf(control), options);
//   std::copy_n(r.values.begin(), r.count ? 16 : 0, hostArray);
#pragma once

#include <array>
#include <cstdint>

#include "controls/ascan/engine/CGate.h"
#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/ScreenTimebase.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

enum class DacNormalisation { Off, On };

struct FindAllOptions {
    // On only when the host asks for it and a curve mode is set.
    DacNormalisation normalise = DacNormalisation::Off;
    std::int16_t measMode = 0;  // 0: echoes at their crossing; else at their peak
    ScreenTimebase timebase;
    const ScreenCurve* dacCurve = nullptr;
};

struct FindAllResult {
    std::int16_t count = 0;
    std::array<float, 16> values{};  // time in µs and amplitude in dB per echo; 0 beyond count
};

// `displayMode` is the control's current one; the spectrum has no echoes. The
// caller holds the acquisition lock for the scan while the worker runs.
FindAllResult FindAll(const GateWindow& gate, const TraceView& trace, int displayMode, const FindAllOptions& options);

}  // namespace controls::ascan
