// Test scans for the TOFD post-processing engine and control: TOFD scan files written
// from columns the test makes, and an event sink that records what the engine fires.
//   TofdFixtureFile f("pp");  auto path = f.Write(TofdFixtureGeometry{}, [](int c, auto s) { ... });
//   RecordingEvents ev;  TofdPPEngine e(ev);  e.Load(path, Mode08::No);
#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"

namespace controls::scanimage::testing {

struct TofdFixtureGeometry {
    float base = 60.0f;
    float displayDelay = 2.0f;
    float range = 40.0f;
    std::int32_t rangePoints = 512;
    float probeDelay = 1.0f;
    float usVelocity = 5920.0f;
    std::int16_t scanDistance = 300;
    std::int16_t colorMode = 0;
    std::uint32_t measUnit = 0;  // 0 millimetres, 1 inches
};

// A flat column with one bipolar wavelet centred at `centre`.
inline void Wavelet(std::span<std::uint16_t> s, double centre, double amplitude = 400.0) {
    for (std::size_t k = 0; k < s.size(); ++k) {
        const double x = (static_cast<double>(k) - centre) / 3.0;
        s[k] = static_cast<std::uint16_t>(std::lround(511 + amplitude * x * std::exp(-x * x / 2)));
    }
}

class TofdFixtureFile {
public:
    explicit TofdFixtureFile(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("tofdpp-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::create_directories(dir_);
    }
    ~TofdFixtureFile() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& Folder() const { return dir_; }

    // `fill` writes column c's samples; columns it leaves absent have no data.
    std::filesystem::path Write(const TofdFixtureGeometry& g,
                                const std::function<bool(int, std::span<std::uint16_t>)>& fill,
                                const std::string& file = "scan.tfd") {
        TofdScanHeader h;
        h.scanDistance = g.scanDistance;
        h.base = g.base;
        h.displayDelay = g.displayDelay;
        h.range = g.range;
        h.rangePoints = g.rangePoints;
        h.probeDelay = g.probeDelay;
        h.usVelocity = g.usVelocity;
        h.colorMode = g.colorMode;
        h.common.measUnit = g.measUnit;
        const ColumnLayout layout = ColumnGeometry(UnitOf(g.measUnit), g.scanDistance, ScanRule::Tofd);
        std::vector<AScanSlot> columns(static_cast<std::size_t>(layout.columns),
                                     AScanSlot(SlotMode::Replace, static_cast<std::int16_t>(g.rangePoints)));
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(g.rangePoints));
        for (int c = 0; c < layout.columns; ++c) {
            std::fill(samples.begin(), samples.end(), std::uint16_t{511});
            if (fill(c, samples)) (void)columns[static_cast<std::size_t>(c)].Store(samples);
        }
        const auto path = dir_ / file;
        if (!SaveScanFile(path, h, columns, Mode08::No)) return {};
        return path;
    }

private:
    std::filesystem::path dir_;
};

struct RecordingEvents : TofdPPEvents {
    std::vector<std::string> fired;
    std::vector<bool> canMeasure;
    bool CanMeasureLength(bool s) override {
        canMeasure.push_back(s);
        return Fire("CanMeasureLength");
    }
    bool MeasCountChanged() override { return Fire("MeasCountChanged"); }
    bool LatWave() override { return Fire("LatWave"); }
    bool StraightChange() override { return Fire("StraightChange"); }
    bool SnapCountChange() override { return Fire("SnapCountChange"); }
    bool GainChangeEvent() override { return Fire("GainChangeEvent"); }
    bool SnapshotRestored(bool l, bool s, bool lat, bool ok) override {
        restored = {l, s, lat, ok};
        return Fire("SnapshotRestored");
    }
    bool CloseAScanRecovery() override { return Fire("CloseAScanRecovery"); }
    std::vector<bool> restored;
    bool Fired(const std::string& name) const { return std::find(fired.begin(), fired.end(), name) != fired.end(); }
    // Run by each event after it is recorded; its answer is the event's.
    std::function<bool(const std::string&)> handler;

    // Records `name` and answers as the handler does; a mode host's events too.
    bool Fire(const std::string& name) {
        fired.push_back(name);
        return handler ? handler(name) : true;
    }
};

}  // namespace controls::scanimage::testing
