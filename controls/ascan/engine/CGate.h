// One gate of the A-scan: a stretch of sound path with a threshold, its bar on the
// screen, the mouse zones of the bar and the arithmetic of dragging it.
//   CGate a;  a.SetGate(30, 40, 30);  a.SetVisible(true);
//   GateZone z = a.HitTest(x, y);  auto v = a.EndDrag(dx, dy, z);
#pragma once

#include <cstdint>
#include <optional>

#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/Timebase.h"
#include "platform/base/Signal.h"

namespace controls::ascan {

// Rectified display, or the RF display whose zero line is 511.
enum class ThresholdScale { Rectified, RF };
enum class GateUpdates { Suspend, Resume };
enum class GateZone { None = 0, Bar = 1, StartEnd = 2, EndEnd = 3 };

// What an evaluation needs of a gate, copied so that it can be read off the
// user-interface thread.
struct GateWindow {
    bool visible = false;
    int startColumn = 0;
    int endColumn = 0;
    std::int32_t level = 0;
    ThresholdScale scale = ThresholdScale::Rectified;
};

struct DragGeometry {
    int startColumn = 0;
    int endColumn = 0;
    int row = 0;
    bool operator==(const DragGeometry&) const = default;
};
struct GateValues {
    float start = 0;  // mm
    float width = 0;  // mm
    std::int16_t threshold = 0;  // %
};

class CGate {
public:
    CGate();
    virtual ~CGate() = default;

    // Each recomputes the geometry when the value changes.
    void SetVelocity(float mps);
    void SetRange(float mm);
    void SetDisplayDelay(float us);
    void SetProbeDelay(float us);
    void SetStart(float mm);
    void SetWidth(float mm);
    void SetThreshold(std::int16_t percent);
    void SetRFMode(ThresholdScale scale);
    void SetTTMode(Transmission transmission);
    // Stores all three and recomputes.
    void SetGate(float start, float width, std::int16_t threshold);
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    // Suspend while loading stored values; Resume recomputes once.
    void EnableUpdate(GateUpdates updates);

    std::int16_t GetStartPixel() const { return startColumn_; }
    std::int16_t GetEndPixel() const { return endColumn_; }
    std::int16_t GetLevelPixel() const { return barRow_; }
    std::int32_t Level() const { return level_; }
    float Start() const { return start_; }
    float Width() const { return width_; }
    std::int16_t Threshold() const { return threshold_; }
    ThresholdScale Scale() const { return scale_; }
    GateWindow Window() const { return {visible_, startColumn_, endColumn_, level_, scale_}; }
    GateBar Bar() const { return {visible_, startColumn_, endColumn_, barRow_}; }

    // Which zone of a visible gate holds the point of the 400 × 210 plot.
    GateZone HitTest(int x, int y) const;
    // The gate's bar after the mouse moved (dx, dy) in `zone`; the gate is unchanged.
    std::optional<DragGeometry> TrackDrag(int dx, int dy, GateZone zone) const;
    // The gate values that drag ends at.
    std::optional<GateValues> EndDrag(int dx, int dy, GateZone zone) const;

    // The gate was switched on or off, or its bar moved on the screen.
    platform::Signal<> Changed;

private:
    void UpdateGeometry();
    float PathSpeed() const;

    std::int32_t level_ = 0;
    float range_ = 100.0f;
    float displayDelay_ = 0.0f;
    float probeDelay_ = 0.0f;
    float velocity_ = 3255.0f;
    ThresholdScale scale_ = ThresholdScale::Rectified;
    Transmission transmission_ = Transmission::PulseEcho;
    float start_ = 30.0f;
    float width_ = 40.0f;
    std::int16_t threshold_ = 30;
    bool visible_ = false;
    std::int16_t startColumn_ = 0;
    std::int16_t endColumn_ = 0;
    std::int16_t barRow_ = 0;
    bool updates_ = true;
    PlotZone barZone_;
    PlotZone startZone_;
    PlotZone endZone_;
};

}  // namespace controls::ascan
