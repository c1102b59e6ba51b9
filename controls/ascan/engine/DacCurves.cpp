/*
 * Keeps the DAC list, which AddPoint and DeletePoint edit and count_ sizes, beside other curves
 * that only Load fills and loaded_ sizes; Points reads either list through its count.
 * BuildDbmmPoints can instead fill the DAC list from a decay of dbmm_. BuildCurve interpolates any
 * list over the 400 screen columns, and BuildTcg turns such a screen curve into per-column ratios.
 */
#include "controls/ascan/engine/DacCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

namespace {

// A curve never holds 0, so the TCG table never divides by it.
std::int16_t NonZero(std::int32_t v) { return static_cast<std::int16_t>(v == 0 ? 1 : v); }

int ColumnOf(double time, const ScreenTimebase& tb) {
    return RoundHalfAway((time - tb.displayDelay) * tb.PathSpeed() * 399.0 / tb.range);
}

}  // namespace

// The record is 12 bytes: time at 0, amplitude at 4, two zero bytes at 6 and gain at 8. ReadFrom
// skips the padding.
void DACPoint::WriteTo(std::byte* record) const {
    const std::int16_t padding = 0;
    std::memcpy(record, &time, 4);
    std::memcpy(record + 4, &amplitude, 2);
    std::memcpy(record + 6, &padding, 2);
    std::memcpy(record + 8, &gain, 4);
}

DACPoint DACPoint::ReadFrom(const std::byte* record) {
    DACPoint p;
    std::memcpy(&p.time, record, 4);
    std::memcpy(&p.amplitude, record + 4, 2);
    std::memcpy(&p.gain, record + 8, 4);
    return p;
}

bool DacCurves::AddPoint(float gain, const DacEcho& echo, const ScreenTimebase& tb) {
    if (!echo.gateVisible || !echo.acquiring || count_ >= kMaxPoints || echo.dacMode != 3) return false;
    // A gate that found nothing (off the screen, say) has no echo to record.
    if (echo.amplitude < 0 || echo.column < 0) return false;
    int a = echo.amplitude;
    if (echo.displayMode == 3) {
        if (a == 0 || a >= 1023) return false;
        // Folds the trace around 511 into a size, so 700 becomes 378 and 300 becomes 422.
        a = a > 511 ? 2 * a - 1022 : (511 - a) * 2;
    } else if (a >= 1023) {
        return false;
    }
    auto& list = lists_[kDac];
    // The first point may not exceed 511, and an echo of 25 or lower never counts.
    if (a <= 25 || (count_ == 0 && a > 511)) return false;

    const double c = tb.PathSpeed();
    const float t = static_cast<float>(echo.column * tb.range / (c * 399.0) + tb.displayDelay);
    // This is two columns' worth of time: with 100 mm at 1.6275 mm/µs, 61.44 µs × 0.005 gives
    // 0.307 µs.
    const double spacing = tb.range / c * 0.0025 * 2;
    for (int i = 0; i < count_; ++i) {
        if (spacing > std::fabs(static_cast<double>(t) - list[i].time)) return false;
    }
    if (count_ > 0 && t < list[0].time) return false;

    std::int32_t stored = a;
    if (count_ > 0 && gain != list[0].gain) {
        // Rescales the echo to the first point's gain: an echo recorded 6 dB above it turns 400
        // into round(400 × 10^-0.3) = 200.
        stored = RoundHalfAway(std::pow(10.0, (list[0].gain - gain) * 0.05) * a);
        if (stored >= 1023) return false;
    }

    int at = count_;
    // Inserts the point between the first pair that brackets t, and otherwise appends it. With one
    // point the loop doesn't run, and the earlier-time check above ensures that appending keeps
    // the times in order.
    for (int i = 1; count_ > 1 && i < count_; ++i) {
        if (t > list[i - 1].time && t < list[i].time) {
            at = i;
            break;
        }
    }
    std::copy_backward(list.begin() + at, list.begin() + count_, list.begin() + count_ + 1);
    list[at] = DACPoint{t, static_cast<std::int16_t>(stored), gain};
    ++count_;
    return true;
}

bool DacCurves::DeletePoint() {
    // Removes the last point in the list, which is not necessarily the latest one added.
    if (count_ <= 0) return false;
    --count_;
    return true;
}

bool DacCurves::Load(int curve, std::span<const DACPoint> points) {
    if (curve < 0 || curve >= kCurveCount || points.size() > kMaxPoints) return false;
    std::copy(points.begin(), points.end(), lists_[curve].begin());
    if (curve == kDac)
        count_ = static_cast<int>(points.size());
    else
        loaded_[curve] = static_cast<int>(points.size());
    return true;
}

std::optional<float> DacCurves::SavedDbmm(int curve, std::span<const DACPoint> points) {
    // A full list whose first gain is negative is read as one that BuildDbmmPoints made, since
    // that method stores -dbmm_ as every gain.
    if (curve != kDac || points.size() != kMaxPoints || !(points.front().gain < 0)) return std::nullopt;
    return -points.front().gain;
}

void DacCurves::SetGainOfAll(float gain) {
    for (int i = 0; i < count_; ++i) lists_[kDac][i].gain = gain;
}

std::span<const DACPoint> DacCurves::Points(int curve) const {
    const int n = curve == kDac ? count_ : loaded_[curve];
    return {lists_[curve].data(), static_cast<std::size_t>(n)};
}

void DacCurves::BuildDbmmPoints(const ScreenTimebase& tb) {
    auto& list = lists_[kDac];
    const double c = tb.PathSpeed();
    const float dt = static_cast<float>(tb.range / (c * 39.0));
    // Each step advances 1/39 of the screen's time, and d advances twice 1/39 of its range, so d
    // counts the round-trip distance past the probe's zero.
    const double dd = 2.0 * tb.range / 39.0;
    float t = tb.displayDelay;
    double d = 2.0 * c * (static_cast<double>(tb.displayDelay) - tb.probeDelay);
    bool reachedZero = false;
    for (int i = 0; i < kMaxPoints; ++i) {
        std::int32_t amplitude = 511;
        if (d >= 0) {
            // Before the probe's zero, d < 0 and the points hold 511. After it, the amplitude
            // falls dbmm_ dB per mm of d, never below 1; for example, 0.1 at d = 20 gives 406.
            amplitude = std::max(1, RoundHalfAway(511.0 * std::pow(10.0, -dbmm_ * d / 20.0)));
            // The last point before the probe's zero sits on it.
            if (!reachedZero && i > 0) list[i - 1].time = tb.probeDelay;
            reachedZero = true;
        }
        list[i] = DACPoint{t, static_cast<std::int16_t>(amplitude), -dbmm_};
        t += dt;
        d += dd;
    }
    count_ = kMaxPoints;
}

std::optional<ScreenCurve> DacCurves::BuildCurve(int curve, const ScreenTimebase& tb) const {
    const auto p = Points(curve);
    const int n = static_cast<int>(p.size());
    if (n < 2) return std::nullopt;
    ScreenCurve out{};
    const double windowEnd = tb.displayDelay + tb.range / tb.PathSpeed();
    // A curve that lies wholly before or wholly after the screen gives a flat line at the nearest
    // point's amplitude.
    if (p[n - 1].time < tb.displayDelay) {
        out.fill(NonZero(p[n - 1].amplitude));
        return out;
    }
    if (p[0].time > windowEnd) {
        out.fill(NonZero(p[0].amplitude));
        return out;
    }
    int k = 0;
    while (p[k].time < tb.displayDelay) ++k;  // the last point is at or after it
    if (k == 0) {
        const int x0 = ColumnOf(p[0].time, tb);
        // Columns from the left edge up to the first point take that point's amplitude.
        for (int j = 0; j <= std::min(x0, 399); ++j) out[j] = NonZero(p[0].amplitude);
        k = 1;
    }
    for (int i = k; i < n; ++i) {
        const int xPrev = ColumnOf(p[i - 1].time, tb);
        const int xi = ColumnOf(p[i].time, tb);
        // Points that fall in one column are skipped, which also keeps the slope from dividing by
        // zero.
        if (xPrev == xi) continue;
        // This is the line through the two points' columns: 200 at column 10 and 300 at column 20
        // give s = 10 and b = 100.
        const double s = static_cast<double>(p[i].amplitude - p[i - 1].amplitude) / (xi - xPrev);
        const double b = p[i].amplitude - xi * s;
        for (int j = std::max(xPrev, 0); j <= xi; ++j) {
            if (j > 399) return out;  // past the screen: no further point, no tail
            out[j] = NonZero(RoundHalfAway(j * s + b));
        }
    }
    const int xLast = ColumnOf(p[n - 1].time, tb);
    for (int j = std::max(xLast, 0); j < 400; ++j) out[j] = NonZero(p[n - 1].amplitude);
    return out;
}

TcgTable DacCurves::BuildTcg(const ScreenCurve& curve) const {
    float reference = 511.0f;
    if (!DbmmOn()) {
        reference = 0.0f;
        for (const DACPoint& p : Points(kDac)) reference = std::max<float>(reference, p.amplitude);
    }
    TcgTable table{};
    // Each column holds the reference divided by the curve value, so a reference of 511 over a
    // curve value of 255 gives about 2.0.
    for (std::size_t j = 0; j < table.size(); ++j) table[j] = reference / static_cast<float>(curve[j]);
    return table;
}

}  // namespace controls::ascan
