// The measurements of the A-scan: values by code with their error flags, the gate
// alarms, the two markers they leave on the trace and the zoom read-out texts.
//   MeasurementOutcome m = engine.GetMeasurement(2, scene);   // path in gate A
//   if (m.errorFlag == 0) Use(*m.result);
//   if (m.redraw == Redraw::Yes && (!running || frozen)) DrawAScan();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "controls/ascan/engine/CGate.h"
#include "controls/ascan/ids/VistelIds.h"
#include "controls/ascan/engine/ProbeGeometry.h"
#include "controls/ascan/engine/ReadoutFormat.h"
#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/ScreenTimebase.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

// Whether there is a trace to measure: acquisition running at run time, or a
// trace given by the host.
enum class TraceData { None, Available };
enum class Redraw { No, Yes };

// The error flags of GetMeasurement.
namespace meas = vistel::meas;

// What a measurement reads, copied from the control (under the acquisition lock
// while the worker runs, as the trace is the worker's).
struct MeasurementScene {
    TraceView trace;
    GateWindow gateA;
    GateWindow gateB;
    ScreenTimebase timebase;
    std::int32_t dacMode = 0;
    int dacPointCount = 0;
    const ScreenCurve* dacCurve = nullptr;
    TraceData data = TraceData::None;
    // While zoomed: the gates shown in the read-out (bit 0 A, bit 1 B); else 0.
    unsigned readoutGates = 0;
};

struct MeasurementOutcome {
    std::optional<float> result;            // only with error flag 0
    std::optional<std::int32_t> errorFlag;  // empty: the caller's flag stays as it is
    Redraw redraw = Redraw::No;             // for a still trace, so the markers show
    bool readoutRefreshed = false;          // ReadoutTexts() are new: show them
};

class MeasurementEngine {
public:
    std::int32_t MeasMode() const { return measMode_; }
    void SetMeasMode(std::int32_t mode) { measMode_ = mode; }
    ProbeGeometry& Probe() { return probe_; }
    const ProbeGeometry& Probe() const { return probe_; }
    void SetReadoutFormat(ReadoutFormat format) { format_ = std::move(format); }
    const ReadoutFormat& Format() const { return format_; }

    // Code 0 refreshes the read-out only; 1..19 measure; others flag 4.
    MeasurementOutcome GetMeasurement(std::int16_t code, const MeasurementScene& scene);
    // Gate 0 A, 1 B; mode 1: the gate has a crossing, 2: it has none.
    bool GetLogic(std::int16_t gateIndex, std::int16_t logicMode, const MeasurementScene& scene) const;
    void MeasOff() { markers_ = {}; }

    // Read by the drawing; the shell guards them with the acquisition lock.
    const MarkerSlots& Markers() const { return markers_; }
    // 0..3 gate A amplitude, path, depth, surface distance; 4..7 gate B.
    const std::array<std::string, 8>& ReadoutTexts() const { return texts_; }

private:
    struct Located {
        int column = -1;
        int dx = 0;
        int dy = 0;
    };
    struct Sampled {
        int amplitude = -1;
        int column = -1;
    };
    Located Position(const GateWindow& gate, const TraceView& trace) const;
    Sampled Amplitude(const GateWindow& gate, const TraceView& trace) const;
    void RefreshReadout(const MeasurementScene& scene);
    MeasurementOutcome Measure(int code, const MeasurementScene& scene);

    std::int32_t measMode_ = 0;
    ProbeGeometry probe_;
    ReadoutFormat format_;
    MarkerSlots markers_;
    std::array<std::string, 8> texts_;
};

}  // namespace controls::ascan
