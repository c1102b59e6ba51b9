/*
 * Traces a beam's path through the weld image and maps an A-scan's samples onto it. Build must run
 * first: it fills path_ with one (dx, dy) offset per image pixel and map_ with the sample indices
 * each point shows. Resample and ResampleNormalized then read both to turn raw samples into one
 * value per path point.
 */
#include "controls/weld/WeldBeam.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/Rounding.h"

namespace controls::weld {

namespace {

using platform::RoundHalfAway;

// RF samples swing around 511, so their amplitude is twice the distance from it; other kinds pass
// through unchanged.
int Amplitude(std::uint16_t s, SampleKind kind) {
    const int v = SampleValue(s, kind);
    return kind == SampleKind::RF ? std::abs(v - 511) * 2 : v;
}

// Returns decibels against the curve, e.g. amplitude 200 on curve 100 gives about 6.02. The edge
// cases are pinned to ±14, the limits ResampleNormalized clamps to.
double Level(int amplitude, int curveValue) {
    if (amplitude <= 0) return -14.0;
    if (curveValue == 0) return 14.0;
    return 20.0 * std::log10(static_cast<double>(amplitude) / curveValue);
}

}  // namespace

// Counts the image columns the beam crosses over the weld's thickness, with the scan's width
// stretched over width − 1 columns.
double WeldBeam::ReachOf(double angle, float weldThick, float scanWidth, const WeldLayout& layout) {
    return std::tan(angle) * weldThick / scanWidth * (layout.width - 1);
}

void WeldBeam::Build(double angle, float weldThick, float scanWidth, const WeldLayout& layout, std::int16_t skipNo,
                     std::int32_t rangePoints) {
    path_.clear();
    const std::int32_t n = RoundHalfAway(ReachOf(angle, weldThick, scanWidth, layout));
    const std::int32_t h = layout.height - 1;
    reach_ = n;
    // The path takes one point per pixel along its longer axis and rounds the other, so it has no
    // gaps. For example, n 4 and h 2 give dy 0, 1, 1, 2, 2.
    if (n >= h) {
        for (std::int32_t i = 0; i <= n; ++i) path_.push_back({-i, RoundHalfAway(static_cast<double>(i) * h / n)});
    } else {
        for (std::int32_t i = 0; i <= h; ++i) {
            path_.push_back({h == 0 ? 0 : RoundHalfAway(i * (-static_cast<double>(n) / h)), i});
        }
    }
    const std::size_t leg = path_.size();
    if (skipNo == 1 && leg > 1) {
        // Skip 1 adds the reflected leg, mirrored about dx = −n. It reverses the first leg without
        // its bottom point, so the path climbs back to row 0 at dx = −2n.
        for (std::size_t i = leg - 1; i-- > 0;) path_.push_back({-2 * n - path_[i].dx, path_[i].dy});
    }

    // Which samples each point shows.
    range_ = rangePoints;
    const std::int32_t p = static_cast<std::int32_t>(path_.size());
    map_.assign(static_cast<std::size_t>(p) + 1, 0);
    grouped_ = rangePoints > p;
    if (!grouped_) {
        for (std::int32_t i = 0; i < p; ++i) {
            map_[static_cast<std::size_t>(i)] =
                p == 1 ? 0 : RoundHalfAway(static_cast<double>(i) / (p - 1) * (rangePoints - 1));
        }
        return;
    }
    // When there are more samples than points, each point takes a run of b or b+1 samples, and the
    // run sizes sum to rangePoints. For example, 10 samples on 4 points give the bounds 0, 2, 5,
    // 7, 10.
    const double q = static_cast<double>(rangePoints) / p;
    const std::int32_t b = static_cast<std::int32_t>(q);
    // In 64 bits: with a 32-bit sample count the test's sum passes the 32-bit range.
    std::int64_t assigned = b;
    map_[1] = b;
    for (std::int32_t i = 1; i < p; ++i) {
        const std::int64_t size = (i + 1) * q >= static_cast<double>(assigned + b + 1) ? b + 1 : b;
        assigned += size;
        map_[static_cast<std::size_t>(i) + 1] = static_cast<std::int32_t>(assigned);
    }
}

void WeldBeam::Resample(std::span<const std::uint16_t> samples, SampleKind kind,
                        std::vector<std::uint16_t>& values) const {
    const std::size_t p = path_.size();
    values.assign(p, 0);
    const std::size_t have = samples.size();
    for (std::size_t i = 0; i < p; ++i) {
        if (!grouped_) {
            const auto k = static_cast<std::size_t>(map_[i]);
            values[i] = k < have ? static_cast<std::uint16_t>(Amplitude(samples[k], kind)) : 0;
            continue;
        }
        int best = 0;
        // Groups past the samples actually received are cut short; an empty group shows 0.
        const auto end = std::min(static_cast<std::size_t>(map_[i + 1]), have);
        for (auto k = static_cast<std::size_t>(map_[i]); k < end; ++k) best = std::max(best, Amplitude(samples[k], kind));
        values[i] = static_cast<std::uint16_t>(best);
    }
}

void WeldBeam::ResampleNormalized(std::span<const std::uint16_t> samples, SampleKind kind, const Curve& curve,
                                  std::vector<std::uint16_t>& values) const {
    const std::size_t p = path_.size();
    values.assign(p, 0);
    const std::size_t have = samples.size();
    // Maps a sample index onto the curve's points; a range of one sample always reads the curve's
    // first point.
    const double toCurve = range_ > 1 ? 399.0 / (range_ - 1) : 0.0;
    auto level = [&](std::size_t k) {
        const int c = curve[static_cast<std::size_t>(std::clamp(RoundHalfAway(k * toCurve), 0, kCurvePoints - 1))];
        return Level(Amplitude(samples[k], kind), c);
    };
    for (std::size_t i = 0; i < p; ++i) {
        double d = -14.0;
        if (!grouped_) {
            const auto k = static_cast<std::size_t>(map_[i]);
            if (k < have) d = std::clamp(level(k), -14.0, 14.0);
        } else {
            const auto end = std::min(static_cast<std::size_t>(map_[i + 1]), have);
            for (auto k = static_cast<std::size_t>(map_[i]); k < end; ++k) d = std::max(d, level(k));
            d = std::min(d, 14.0);
        }
        // Scales the clamped −14…14 dB onto 0…512: −14 maps to 0, 0 dB to 256, and 14 to 512.
        values[i] = static_cast<std::uint16_t>(RoundHalfAway((d + 14.0) * 18.285714285714285));
    }
}

}  // namespace controls::weld
