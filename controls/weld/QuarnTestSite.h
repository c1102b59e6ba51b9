// A host for the weld engine in tests: answers the requests as set up and records
// every event and window call in order.
//   QuarnTestSite site;  site.geometry = {0, 200.0f, 20.0f, 0, 0};  site.rangePoints = 100;
//   QuarnEngine weld(site, Work::Inspection);  ASSERT_TRUE(weld.Initialize());
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/weld/QuarnEngine.h"
#include "controls/weld/QuarnSite.h"

namespace controls::weld {

class QuarnTestSite : public QuarnSite {
public:
    WeldGeometry geometry{0, 200.0f, 20.0f, 0, 0};
    bool rf = false;
    std::int32_t rangePoints = 100;
    std::int16_t curveMode = 0;
    Curve curve{};
    float gainAnswer = 0.0f;
    bool namesWindows = true;
    std::optional<RoiGate> dialogAnswer;
    std::function<void()> duringGainRequest;
    std::function<void()> duringDialog;  // while the region dialog runs
    // Called as each event or request is logged, before the engine goes on.
    std::function<void(const std::string&)> onEvent;
    std::string answerNo;

    std::vector<std::string> log;
    float requiredRange = 0.0f;
    bool confined = false;
    Samples shown;
    ReadoutTexts readout;
    std::vector<float> snapshotValues;

    bool GeometryRequest(WeldGeometry& g) override {
        g = geometry;
        return Log("GeometryRequest");
    }
    bool AScanInfoRequest(float range, bool& rfMode, std::int32_t& points) override {
        requiredRange = range;
        rfMode = rf;
        points = rangePoints;
        return Log("AScanInfoRequest");
    }
    bool DACRequest(std::int16_t& mode, Curve& c) override {
        mode = curveMode;
        c = curve;
        return Log("DACRequest");
    }
    bool GainChangeRequest(float& gain) override {
        Log("GainChangeRequest");
        if (duringGainRequest) duringGainRequest();
        gain = gainAnswer;
        return true;
    }
    bool NewMeasurement(std::int32_t mode) override { return Log("NewMeasurement " + std::to_string(mode)); }
    bool AScanClosed() override { return Log("AScanClosed"); }
    bool NewAScan(float) override { return Log("NewAScan"); }
    bool FilterChanged() override { return Log("FilterChanged"); }
    bool GainChangeEvent() override { return Log("GainChangeEvent"); }
    bool SnapCountChanged() override { return Log("SnapCountChanged"); }
    bool SnapshotMeasurement(std::int32_t mode, float a, float b) override {
        snapshotValues.insert(snapshotValues.end(), {a, b});
        return Log("SnapshotMeasurement " + std::to_string(mode));
    }
    bool SnapshotInfo(bool, float, float, float position) override {
        snapshotValues.push_back(position);
        return Log("SnapshotInfo");
    }
    bool ROIChanged() override { return Log("ROIChanged"); }
    bool IHaveAScan(WindowPlace&) override { return Log("IHaveAScan"); }
    bool IHaveLabel(WindowPlace&) override { return Log("IHaveLabel"); }
    bool OpenAScanWindow(const WindowPlace&) override { return namesWindows; }
    void CloseAScanWindow() override {}
    void ShowAScan(Samples s) override { shown = s; }
    bool OpenLabel(const WindowPlace&, bool, bool) override { return namesWindows; }
    void SetReadout(const ReadoutTexts& t) override { readout = t; }
    std::optional<RoiGate> RunROIDialog(const RoiGate&, std::span<const std::uint16_t>) override {
        if (duringDialog) duringDialog();
        return dialogAnswer;
    }
    void ConfineCursor(const platform::gfx::Rect&, int, int) override { confined = true; }
    void FreeCursor() override { confined = false; }

    // The event's answer: the control and its work go on, except at `answerNo`, where
    // the answer is a released control's.
    bool Log(std::string s) {
        if (onEvent) onEvent(s);
        const bool kept = s != answerNo;
        log.push_back(std::move(s));
        return kept;
    }
};

// Records a scan with `record` on an inspection control that a copy of `site` answers,
// saves it as `file` and opens it in `analyser`; false when a step fails.
inline bool RecordAndReopen(const QuarnTestSite& site, const std::filesystem::path& file, QuarnEngine& analyser,
                            const std::function<void(QuarnEngine&)>& record) {
    QuarnTestSite recorderSite = site;
    QuarnEngine recorder(recorderSite, Work::Inspection);
    if (!recorder.Initialize()) return false;
    recorder.StartScan();
    record(recorder);
    recorder.StopScan();
    return recorder.Save(file, Mode08::No) && analyser.Load(file, Mode08::No);
}

// Records a scan of one column (a flat A-scan at 50 mm) on a fresh inspection control and
// saves it as `file`; `edit` may change the header first. False when a step fails.
inline bool RecordOneColumn(const std::filesystem::path& file,
                            const std::function<void(QuarnEngine&)>& edit = nullptr) {
    QuarnTestSite recorderSite;
    QuarnEngine recorder(recorderSite, Work::Inspection);
    if (!recorder.Initialize()) return false;
    recorder.StartScan();
    recorder.SetAScan(50.0f, std::vector<std::int16_t>(100, 300));
    if (edit) edit(recorder);
    return recorder.Save(file, Mode08::No);
}

}  // namespace controls::weld
