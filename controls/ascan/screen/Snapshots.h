// The two pictures a host prints or keeps: the screen (400 × 210) and the signal
// beside the spectrum (150 × 99), rendered black on white from the background
// canvas and the trace, whatever the colour scheme or zoom.
//   snapshots.MakeSnapshot({ScreenSize::Large, background, trace, nullptr});
//   std::shared_ptr<const SnapshotPicture> screen = snapshots.Screen();
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "controls/ascan/screen/CDibCanvas.h"
#include "controls/ascan/engine/SignalPath.h"
#include "controls/ascan/screen/SnapshotPicture.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

struct SnapshotMark {
    bool visible = false;
    int x = 0;
    int y = 0;
};

// The spectrum display's part of a snapshot.
struct SpectrumSnapshot {
    std::span<const std::int16_t> bins;  // spectrum in pixel heights, bin i at i × F / 1024 MHz
    float lowFFT = 10.0f;
    float highFFT = 10.0f;
    float highestFFTFreq = 10.0f;
    std::array<SnapshotMark, 3> marks{};
    const CDibCanvas* signal = nullptr;  // the pop-up's 150 × 99 signal canvas
};

// Read under the acquisition lock while the worker draws a live trace.
struct SnapshotScene {
    ScreenSize screen = ScreenSize::Large;
    const CDibCanvas& largeBackground;
    TraceView trace;
    const SpectrumSnapshot* spectrum = nullptr;  // used for a spectrum trace
};

class Snapshots {
public:
    static constexpr int kScreenWidth = 400, kScreenHeight = 210;
    static constexpr int kSignalWidth = 150, kSignalHeight = 99;

    // Replaces both pictures; ignored on the small screen, keeping the earlier ones.
    void MakeSnapshot(const SnapshotScene& scene);

    // Empty before the first snapshot.
    std::shared_ptr<const SnapshotPicture> Screen() const { return screen_; }
    std::shared_ptr<const SnapshotPicture> Signal() const { return signal_; }

private:
    std::shared_ptr<const SnapshotPicture> screen_;
    std::shared_ptr<const SnapshotPicture> signal_;
};

}  // namespace controls::ascan
