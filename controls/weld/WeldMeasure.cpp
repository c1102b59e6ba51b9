/*
 * Turns a column's A-scan and the region-of-interest gate into numbers and texts. Readout maps the
 * gate's half-percent start and width onto sample indices. FindPeak scans them for the first
 * threshold crossing and the extreme sample. Readout then folds the crossing's sound path into a
 * depth and a surface distance, and turns the peak into an amplitude and its level against a
 * curve. GateRange does the same mapping for beam points, and the marker and column helpers turn
 * pixels into length units. RF samples are read through SampleValue, so the negative values a gain
 * produces survive.
 */
#include "controls/weld/WeldMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/scanimage/kit/engine/NumberFormat.h"
#include "platform/base/Rounding.h"

namespace controls::weld {

namespace {

using controls::scanimage::FormatNumber;
using platform::RoundHalfAway;

// crossing is the first index that meets the threshold. peakIndex stays -1 when no sample goes
// past the start value.
struct Peak {
    std::optional<std::int32_t> crossing;
    std::int32_t peakIndex = -1;
    std::int32_t amplitude = 0;  // h
};

Peak FindPeak(std::span<const std::uint16_t> s, std::int32_t i0, std::int32_t i1, std::int32_t t, SampleKind kind) {
    Peak p;
    const std::int32_t last = std::min<std::int32_t>(i1, static_cast<std::int32_t>(s.size()) - 1);
    // An RF threshold under 512 searches downward. The crossing is then the first sample at or
    // below the threshold, and the peak is the lowest sample.
    const bool falling = kind == SampleKind::RF && t < 512;
    // The comparisons are strict, so a trace that never passes the start value leaves peakIndex at
    // -1. An RF trace resting at 511 still counts as a falling peak.
    int peak = kind == SampleKind::RF ? 512 : 0;
    for (std::int32_t i = std::max(i0, 0); i <= last; ++i) {
        const int v = SampleValue(s[static_cast<std::size_t>(i)], kind);
        if (!p.crossing && (falling ? v <= t : v >= t)) p.crossing = i;
        if (falling ? v < peak : v > peak) {
            peak = v;
            p.peakIndex = i;
        }
    }
    if (kind == SampleKind::Rectified) {
        // A rectified peak of 1022 or more reports as 1023, which Readout shows as > 200%.
        p.amplitude = peak >= 1022 ? 1023 : peak;
    } else if (falling) {
        // With no peak, -2 and 2 are what the formulas give for the start value 512. An RF 0 is a
        // saturated low. Example: a gained -507 gives (511 + 507) × 2 = 2036.
        p.amplitude = p.peakIndex < 0 ? -2 : peak == 0 ? 1023 : (511 - peak) * 2;
    } else {
        p.amplitude = p.peakIndex < 0 ? 2 : peak >= 1022 ? 1023 : 2 * peak - 1022;
    }
    return p;
}

}  // namespace

std::int32_t ThresholdLevel(std::int32_t threshold, SampleKind kind) {
    // Converts percent to sample units. Rectified 10% is 102. RF 10% is 51 above 511, which is
    // 562, and RF -20% is 409.
    return kind == SampleKind::RF ? RoundHalfAway(threshold * 5.11) + 511 : RoundHalfAway(threshold * 10.22);
}

BeamRange GateRange(const RoiGate& gate, std::int32_t pathLength) {
    // 0.005025… is 1/199, since starts run over 0..199. With 60 points the default gate gives
    // first 0 and last 60 × 200 × 0.005 - 1 = 59.
    const std::int32_t first = RoundHalfAway(gate.start * (pathLength - 1) * 0.005025125628140704);
    return {first, RoundHalfAway(pathLength * gate.width * 0.005) + first - 1};
}

float MarkerPosition(std::int32_t measMode, std::int32_t marker, const WeldGeometry& g, float scanWidth,
                     const WeldLayout& layout) {
    if (measMode == 0) {
        // Along the scan, x runs backwards: x 0 gives scanWidth - scanLength. With sw 1020, length
        // 1000 and width 1020, marker 20 gives 20 - 20 × 1020 / 1019 ≈ -0.02, and marker 1019
        // gives -1000.
        return static_cast<float>((scanWidth - g.scanLength) -
                                  static_cast<double>(marker) * scanWidth / (layout.width - 1));
    }
    return static_cast<float>(static_cast<double>(marker) * g.weldThick / (layout.height - 1));
}

float MarkerValue(std::int32_t measMode, std::int32_t marker, const WeldGeometry& g, float scanWidth,
                  const WeldLayout& layout) {
    if (measMode != 0 && measMode != 1) return -1.0f;
    // An unset marker along the scan is one unit past the far end, -scanLength - 1. An unset depth
    // marker is -1.
    if (marker < 0) return measMode == 0 ? -g.scanLength - 1.0f : -1.0f;
    return MarkerPosition(measMode, marker, g, scanWidth, layout);
}

float ColumnPosition(std::int32_t column, const WeldGeometry& g, const WeldLayout& layout) {
    if (layout.columns <= 1) return 0.0f;
    // For example, with 1000 columns over 1000 mm, column 999 is at -1000.
    return static_cast<float>(-(static_cast<double>(column) * g.scanLength / (layout.columns - 1)));
}

ReadoutTexts Readout(std::optional<std::span<const std::uint16_t>> samples, const RoiGate& gate, const WeldGeometry& g,
                     std::int32_t rangePoints, SampleKind kind, const Curve* curve) {
    ReadoutTexts out;
    if (!samples) {
        out.text.fill(": N/A");
        return out;
    }
    const std::int32_t r = rangePoints;
    // Maps gate units onto samples 0..r-1. The default gate with r 401 covers samples 0 to 400.
    const std::int32_t i0 = RoundHalfAway(static_cast<double>(r - 1) * gate.start / 199);
    const std::int32_t i1 = RoundHalfAway(static_cast<double>(gate.width + gate.start - 1) * (r - 1) / 199);
    const Peak p = FindPeak(*samples, i0, i1, ThresholdLevel(gate.threshold, kind), kind);

    const bool inches = g.measUnit != 0;
    if (!p.crossing) {
        out.text[0] = out.text[1] = " < Thr";
    } else {
        double depth = 0.0;
        std::optional<double> surface;
        const double crossing = *p.crossing;
        if (g.probeAngle != 0) {
            const double angle = g.probeAngle * 3.1415926 / 180.0;
            const double u = g.weldThick / std::cos(angle);
            // The range covers skipNo + 1 legs of length u, so v is the sound path to the crossing
            // and w the number of whole legs passed.
            const double v = u * (g.skipNo + 1) * crossing / (r - 1);
            const auto w = static_cast<std::int64_t>(v / u);
            depth = std::cos(angle) * (v - u * w);
            // Odd legs run back up from the far wall. Example: 45 degrees, full skip, a 20 wall
            // and a crossing at 300 of 401 give v ≈ 42.43 and one leg passed. The depth is 0.7071
            // × 14.14 = 10, mirrored to 20 - 10 = 10, and the surface distance is 0.7071 × 42.43 =
            // 30.
            if (w % 2 != 0) depth = g.weldThick - depth;
            surface = std::sin(angle) * v;
        } else {
            depth = crossing * g.weldThick / (r - 1);
        }
        if (inches) {
            // A thin wall gets one more decimal.
            out.text[0] = FormatNumber(g.weldThick > 0.5f ? " = %04.2fin" : " = %05.3fin", depth);
        } else {
            out.text[0] = FormatNumber(g.weldThick > 10.0f ? " = %03.1fmm" : " = %04.2fmm", depth);
        }
        // A straight beam has no surface distance, so text[1] stays empty.
        if (surface) out.text[1] = FormatNumber(inches ? " = %04.2fin" : " = %03.1fmm", *surface);
    }
    out.text[2] = p.amplitude == 1023
                      ? std::string(" > 200%")
                      : " = " + std::to_string(RoundHalfAway(p.amplitude * 0.19569471624266144)) + "%";
    if (curve != nullptr) {
        // The curve's 400 points span the whole range: the index is peak index × 399 / (r - 1),
        // clamped to the curve.
        const std::int32_t k =
            std::clamp(r > 1 ? RoundHalfAway(static_cast<double>(std::max(p.peakIndex, 0)) * 399 / (r - 1)) : 0, 0,
                       kCurvePoints - 1);
        const int c = (*curve)[static_cast<std::size_t>(k)];
        // For example, against a curve of 400, an amplitude of 500 gives 1.9 dB and the saturated
        // mark 1023 gives 8.2 dB.
        const double db = 20.0 * std::log10(static_cast<double>(p.amplitude) / c);
        // An empty gate or an undefined peak has no level against the curve.
        out.text[3] = p.peakIndex >= 0 && c > 0 && p.amplitude > 0 && std::isfinite(db) ? FormatNumber(" = %03.1f dB", db) : ": N/A";
    }
    return out;
}

void ApplyGain(std::span<const std::uint16_t> loaded, double dB, SampleKind kind, std::span<std::uint16_t> out) {
    // Converts dB to an amplitude ratio: 6 dB is about 1.995.
    const double f = std::pow(10.0, dB * 0.05);
    for (std::size_t i = 0; i < loaded.size() && i < out.size(); ++i) {
        const int s = loaded[i];
        int v = s;
        if (kind == SampleKind::Rectified) {
            // Rectified samples of 1022 and above are saturated and stay as they are. 100 becomes
            // 200 at 6 dB.
            if (s < 1022) v = RoundHalfAway(s * f);
            out[i] = static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF));
        } else {
            // Not limited: -509 to 1529 from the samples a gain scales.
            if (s > 0 && s < 1022) v = RoundHalfAway((s - 511) * f) + 511;
            // RF samples 0 and 1022 and above pass unchanged; the rest scale about 511, so 411 at
            // 6 dB becomes 311. Results are stored as 16-bit two's complement, so SampleValue
            // reads back -507 for sample 1.
            out[i] = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        }
    }
}

std::vector<std::uint16_t> PreviewGain(std::span<const std::uint16_t> loaded, double dB, SampleKind kind) {
    // out has loaded's size, so ApplyGain fills every entry.
    std::vector<std::uint16_t> out(loaded.size());
    ApplyGain(loaded, dB, kind, out);
    if (kind == SampleKind::RF) {
        // Only RF is limited here. Rectified results stay as ApplyGain gave them.
        for (std::uint16_t& v : out) v = static_cast<std::uint16_t>(std::clamp(SampleValue(v, kind), 0, 1022));
    }
    return out;
}

std::vector<std::uint16_t> DrawnSamples(std::span<const std::uint16_t> samples, SampleKind kind) {
    std::vector<std::uint16_t> out(samples.begin(), samples.end());
    if (kind == SampleKind::RF) {
        // Negative RF values are drawn at 0. Values above 1022 are kept.
        for (std::uint16_t& v : out) v = static_cast<std::uint16_t>(std::max(SampleValue(v, kind), 0));
    }
    return out;
}

float FilterLevelDb(std::int32_t level, bool normalized) {
    // Any level above 244 means the filter is off.
    if (level > 244) return -20.0f;
    // Normalized levels run linearly over 28 dB from +14 at level 0. Level 244 is set to -14,
    // where the line would give about -12.8.
    if (normalized) return level == 244 ? -14.0f : static_cast<float>((255 - level) * 28.0 / 255 - 14);
    // Unnormalized: 224 gives 20 log10(31 / 31) = 0 dB, and 0 gives 18.3, held at 18.
    return static_cast<float>(std::min(20.0 * std::log10((255.0 - level) / 31.0), 18.0));
}

}  // namespace controls::weld
