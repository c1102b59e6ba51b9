// The A-scan's distance-amplitude curves: the DAC point list with its curve and TCG
// table, the two reference curves, and the points a dB-per-mm attenuation generates.
//   DacCurves dac;  auto added = dac.AddPoint(request, geometry);
//   CurveSet next = dac.Build(DacCurves::kDac, geometry);   // built aside, swapped in under the lock
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "controls/ascan/engine/ScreenGeometry.h"
#include "controls/ascan/engine/ScreenTimebase.h"

namespace controls::ascan {

// One point as the host holds it: 12 bytes, time (single, µs), amplitude (16-bit,
// 511 the full screen), 2 bytes padding, gain (single, dB).
struct DACPoint {
    static constexpr std::size_t kBytes = 12;
    float time = 0.0f;
    std::int16_t amplitude = 0;
    float gain = 0.0f;

    void WriteTo(std::byte* record) const;
    static DACPoint ReadFrom(const std::byte* record);
    bool operator==(const DACPoint&) const = default;
};

using TcgTable = std::array<float, 400>;

// What a shot and the screen read of the curves; guarded by the acquisition lock
// where the control keeps it.
struct CurveSet {
    std::array<ScreenCurve, 3> curves{};
    TcgTable tcg{};
    int dacPointCount = 0;

    // The DAC curve that echoes are measured against: none below two points, where it is
    // not drawn and holds no built entries (zeros) or those of a list since cleared.
    const ScreenCurve* DacCurve() const { return dacPointCount >= 2 ? &curves[0] : nullptr; }
};

// What AddPoint needs of the control: gate A's maximum and the state that allows it.
struct DacEcho {
    bool gateVisible = false;
    bool acquiring = false;
    std::int32_t dacMode = 0;
    int displayMode = 0;
    int amplitude = -1;  // -1: the gate found nothing
    int column = -1;
};

class DacCurves {
public:
    static constexpr int kMaxPoints = 40;
    static constexpr int kCurveCount = 3;
    static constexpr int kDac = 0;
    // Where dB-per-mm recording starts; each control says on which side of it the
    // value itself falls.
    static constexpr float kDbmmOn = 0.0009f;

    // Records gate A's echo as a point referred to the first point's gain; false
    // (nothing changed) when the echo or the state does not allow it.
    [[nodiscard]] bool AddPoint(float gain, const DacEcho& echo, const ScreenTimebase& tb);
    // Drops the latest point; true when one went.
    bool DeletePoint();
    // Loads list `curve` (0..2) with `points` (at most 40); false, nothing changed, outside those.
    [[nodiscard]] bool Load(int curve, std::span<const DACPoint> points);
    // A full DAC list whose first gain is negative was saved while recording dB per mm:
    // the attenuation to record again. Nothing for any other list.
    static std::optional<float> SavedDbmm(int curve, std::span<const DACPoint> points);
    void SetPointCount(int count) { count_ = count; }
    void SetGainOfAll(float gain);

    int PointCount() const { return count_; }
    std::span<const DACPoint> Points(int curve) const;
    float Dbmm() const { return dbmm_; }
    bool DbmmOn() const { return dbmm_ > 0.0f; }
    // The attenuation being recorded, or 0 to end recording.
    void SetDbmm(float dbPerMm) { dbmm_ = dbPerMm; }
    // Fills list 0 with the 40 points of the attenuation.
    void BuildDbmmPoints(const ScreenTimebase& tb);

    // The curve of list `curve` over the 400 columns, or nothing with fewer than 2 points.
    std::optional<ScreenCurve> BuildCurve(int curve, const ScreenTimebase& tb) const;
    // The TCG factors of a DAC curve: the reference amplitude over each entry.
    TcgTable BuildTcg(const ScreenCurve& curve) const;

private:
    std::array<std::array<DACPoint, kMaxPoints>, kCurveCount> lists_{};
    std::array<int, kCurveCount> loaded_{};  // reference lists: how many were loaded
    int count_ = 0;
    float dbmm_ = 0.0f;
};

}  // namespace controls::ascan
