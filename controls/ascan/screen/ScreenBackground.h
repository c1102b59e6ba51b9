// Builds the still part of the A-scan screen into a background canvas: frame,
// grid, scale, the DAC, level and reference curves and the gate bars.
//   BackgroundState s;  s.gateA = {true, 120, 279, 139};
//   BuildLargeBackground(largeBackground, s);
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/screen/CDibCanvas.h"

namespace controls::ascan {

// Everything the background shows, copied from the control's settings.
// How far the level curves of CurveMode n lie from the DAC curve: 2 (n - 1) dB, from
// 9 on 2 (n - 8) dB; or 2 (n - 1) dB for every n (the multichannel control).
enum class LevelSteps { RestartAtNine, Linear };
// The gate bars of the small screen: columns scaled by 199/399 with 2-pixel arrows, or
// halved with 3-pixel arrows (the multichannel control's grid cells).
enum class SmallGateBars { Scaled, Halved };
// What the small screen's curves keep to: the 200 × 150 plot (the single control), or
// the whole 200 × 160 cell (the multichannel control's channels, whose small screen also
// shows a spectrum over frame, grid and scale alone, as the large one does).
enum class SmallOverlays { Single, Channel };

// The grid: the single control's, or that of the multichannel control's channels, with
// ticks on both sides, the top ticks' lengths the other way round and small-screen
// places of their own.
enum class GridStyle { Single, Channel };

struct BackgroundState {
    int displayMode = 0;
    std::int32_t dacMode = 0;
    std::int16_t curveMode = 0;
    int dacPointCount = 0;
    ScreenCurve dacCurve{};
    ScreenCurve reference1{};
    ScreenCurve reference2{};
    GateBar gateA;
    GateBar gateB;
    std::optional<GateBar> dragPreview;  // the bar of a gate being dragged
    LevelSteps levelSteps = LevelSteps::RestartAtNine;
    SmallGateBars smallGateBars = SmallGateBars::Scaled;
    SmallOverlays smallOverlays = SmallOverlays::Single;
    GridStyle grid = GridStyle::Single;
};

// 400 × 210: plot 400 × 200 and a 10-row scale strip.
void BuildLargeBackground(CDibCanvas& canvas, const BackgroundState& state);
// 200 × 160: plot 200 × 150; no drag preview.
void BuildSmallBackground(CDibCanvas& canvas, const BackgroundState& state);

}  // namespace controls::ascan
