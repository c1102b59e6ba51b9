/*
 * Sets up the demo's DAC and spectrum views on an A-scan control by dispatch number and returns
 * their read-out lines. Numbers are written with the user's decimal separator. RecordDac moves a
 * single flaw through kDacDepthsMm on the virtual board, waits for shots at each depth and asks
 * the control to add a point. It then reads the records the control copied into memory lent by the
 * host. ShowSpectrum switches the display, sets the frequency range, then asks for the peak and
 * its band through by-reference arguments.
 */
#include "host/DemoViews.h"

#include <cstring>
#include <vector>

#include "controls/ascan/ids/VistelIds.h"
#include "host/DemoBoard.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/LentMemory.h"
#include "platform/com/Variant.h"

namespace host {

namespace {

namespace id = vistel::id;
using platform::Variant;

// Passed to wait after each change, so that the control measures shots taken under the new
// setting.
constexpr int kShotsMs = 400;
// One record as read here: a float time at offset 0 and an int16 amplitude at offset 4.
constexpr std::size_t kDacRecordBytes = 12;

}  // namespace

// Starts from the demo's steel block, sets the DAC attenuation and replaces its reflectors with
// one per given depth.
platform::board::Scene DemoViews::FlawsAt(std::span<const double> depthsMm) {
    platform::board::Scene scene = DemoBoard::SteelBlock();
    scene.block.attenuationDbPerMm = kDacAttenuationDbPerMm;
    scene.block.reflectors.clear();
    for (double depth : depthsMm) scene.block.reflectors.push_back({depth, 1.0});
    return scene;
}

std::string DemoViews::RecordDac(platform::Dispatch& control, platform::board::VirtualBoard& board, const Wait& wait) {
    // The host's list the control copies its points into: 40 records of 12 bytes.
    std::vector<std::byte> points(40 * kDacRecordBytes);
    // The control writes its records into `points` through this loan; `points` lives until the
    // loop that reads it is done.
    const platform::LentMemory lent{std::span<std::byte>(points)};
    control.Put(id::DACMode, 3);
    control.Put(id::GateAThreshold, std::int16_t{10});
    control.Put(id::GateAWidth, 4.0f);
    control.Put(id::GateBVisible, false);
    int recorded = 0;
    for (double depth : kDacDepthsMm) {
        // A depth whose scene the board refuses is skipped, so fewer points are recorded and read.
        if (!board.SetScene(0, FlawsAt(std::span(&depth, 1)))) continue;
        // Gate A starts 2.0 before the flaw's depth; for the flaw at 8 it starts at 6.0.
        control.Put(id::GateAStart, static_cast<float>(depth - 2.0));
        wait(kShotsMs);
        // Only calls that answer true are counted, and only that many records are read below.
        recorded += control.Call(id::AddDACPoint, 0.0f, lent.Argument()).ToBool() ? 1 : 0;
    }
    (void)board.SetScene(0, FlawsAt(kDacDepthsMm));
    control.Put(id::GateAVisible, false);
    control.Put(id::DACMode, 1);
    wait(kShotsMs);

    std::string line = "DAC points:";
    // Amplitude 256 gives 256 * 100 / 511 = 50 in integer division, read as 50%.
    for (int i = 0; i < recorded; ++i) {
        float time;
        std::int16_t amplitude;
        std::memcpy(&time, points.data() + i * kDacRecordBytes, 4);
        std::memcpy(&amplitude, points.data() + i * kDacRecordBytes + 4, 2);
        line += platform::FormatForUser("  %.2f us ", {time}) + std::to_string(amplitude * 100 / 511) + "%";
    }
    return line;
}

std::string DemoViews::ShowSpectrum(platform::Dispatch& control, const Wait& wait) {
    control.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
    const float highest = control.Get(id::HighestFFTFreq).ToSingle();
    control.Put(id::LowFFT, 0.0f);
    control.Put(id::HighFFT, highest);
    wait(kShotsMs);
    const float peak = control.Call(id::FindFFTMax, 0.5f, highest).ToSingle();
    float lower = -1, upper = -1;
    if (peak > 0) {
        control.Call(id::StartVisualFFT, std::int16_t{4}, Variant::FromAddress(0));
        control.Call(id::FindFFTPoints, std::int16_t{1}, Variant::Ref(lower), Variant::Ref(upper));
    }
    return platform::FormatForUser("Peak %.2f MHz   -20 dB band %.2f .. %.2f MHz", {peak, lower, upper});
}

}  // namespace host
