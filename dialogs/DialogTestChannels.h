// Test channels of the dialogs' tests: each answers the members one dialog uses with
// real settings and records what the dialog wrote; and the hot-key notifier.
//   auto channel = std::make_shared<dialogs::test::CalChannel>();
//   channel->measurement = 9.95f;   // the echo time the control reports
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRProperty.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "testsupport/HotKeyNotifierDouble.h"
#include "testsupport/VoxtraDouble.h"

namespace dialogs::test {

// Builds a setting with a single 1-unit step at index 0; the limits are set before the value.
inline std::shared_ptr<instrument::PRProperty> MakeSetting(float value, float lower, float upper, std::int16_t decimals) {
    auto s = std::make_shared<instrument::PRProperty>();
    s->SetDecimals(decimals);
    s->SetSteps({1});
    s->SetMinValue(lower);
    s->SetMaxValue(upper);
    s->SetValue(value);
    s->SetStepIndex(0);
    return s;
}

// A channel with the settings the calibration reads and writes.
struct CalChannel : testsupport::VoxtraDouble {
    Setting measMode = MakeSetting(2, 0, 3, 0);
    Setting probeDelay = MakeSetting(0.5f, 0, 400, 2);
    Setting velocity = MakeSetting(5920, 300, 20000, 0);
    Setting aStart = MakeSetting(30, 0, 7500, 1);
    Setting bStart = MakeSetting(60, 0, 7500, 1);
    // Only the probe delay and the velocity record into this list, through their ValueChanged
    // signals.
    std::vector<std::string> writes;  // the lasting writes, in order

    CalChannel() {
        gain = MakeSetting(40, 0, 120, 1);
        probeDelay->ValueChanged.Connect([this] { writes.push_back("ProbeDelay"); });
        velocity->ValueChanged.Connect([this] { writes.push_back("USVelocity"); });
    }
    Setting MeasMode() override { return measMode; }
    Setting ProbeDelay() override { return probeDelay; }
    Setting USVelocity() override { return velocity; }
    Setting AStart() override { return aStart; }
    Setting BStart() override { return bStart; }
};

// No lower limit is set, so the setting keeps PRProperty's default minimum.
inline std::shared_ptr<instrument::PRProperty> Stepped(float value, float upper, std::vector<float> steps) {
    auto s = std::make_shared<instrument::PRProperty>();
    s->SetDecimals(1);
    s->SetSteps(std::move(steps));
    s->SetMaxValue(upper);
    s->SetValue(value);
    s->SetStepIndex(0);
    return s;
}

// A channel whose echo buttons raise the gain by 10 dB, or refuse.
struct DgsChannel : testsupport::VoxtraDouble {
    // Index 0 and index 1 are both 1 here, so the dialog's step choices 1 to 3 give 1, 2 and 6,
    // just as on the dialog gain.
    Setting matAtten = Stepped(0, 200, {1, 1, 2, 6});
    Setting refAtten = Stepped(0, 200, {1, 1, 2, 6});
    Setting transferLoss = Stepped(0, 40, {1, 1, 2, 6});
    Setting range = Stepped(100, 10000, {1});
    bool dgsMode = false;
    bool curveOk = true;
    float gainBeforeCurve = 0;
    float addGain = 0;
    // The gain starts at 30 and has the same step list as the dialog's own gain.
    DgsChannel() { gain = Stepped(30, 120, {0.5f, 1, 2, 6}); }
    Setting MatAtten() override { return matAtten; }
    Setting RefAtten() override { return refAtten; }
    Setting TransferLoss() override { return transferLoss; }
    Setting Range() override { return range; }
    bool DGSMode() override { return dgsMode; }
    void DGSMode(bool on) override {
        dgsMode = on;
        // With no curve made yet, gainBeforeCurve is still 0, so turning DGS mode off would set
        // the gain to 0.
        if (!on) gain->SetValue(gainBeforeCurve);
    }
    bool CreateDGSCurve(bool) override {
        if (!curveOk) return false;
        // The gain is saved before the 10 dB raise, so a later DGSMode(false) can restore it: 30
        // becomes 40 here and returns to 30.
        gainBeforeCurve = gain->Value();
        gain->SetValue(gain->Value() + 10);
        return true;
    }
    // Read by CorrectionLine through AddGainText.
    float DGSAddGain() override { return addGain; }
    // As the channel does: the attenuation rows take the page while the probe list is held.
    void DGSPrbCombobox(Object comboBox) override {
        testsupport::VoxtraDouble::DGSPrbCombobox(comboBox);
        // A null list, as handed back by Close, clears the hold.
        probeListHeld = comboBox != nullptr;
    }
    void MenuNo(std::int16_t number) override {
        testsupport::VoxtraDouble::MenuNo(number);
        // The rows take the page only while a probe list is held. Load without controls hands over
        // no list, so MenuNo then leaves the rows alone.
        if (!probeListHeld) return;
        for (const auto& setting : {transferLoss, refAtten, matAtten}) setting->ActivateMenu(number);
    }
    using testsupport::VoxtraDouble::MenuNo;
    bool probeListHeld = false;
};

struct CurveChannel : testsupport::VoxtraDouble {
    float diameter = 100, thickness = 20;
    bool curved = false, finite = false;
    // Counts UpdateCTParams calls, so a test can check how often the parameters were pushed.
    int updates = 0;
    void CurvedObject(bool c) override { curved = c; }
    bool CurvedObject() override { return curved; }
    float Diameter() override { return diameter; }
    void Diameter(float d) override { diameter = d; }
    bool FiniteThickness() override { return finite; }
    void FiniteThickness(bool f) override { finite = f; }
    float Thickness() override { return thickness; }
    void Thickness(float t) override { thickness = t; }
    void UpdateCTParams() override { ++updates; }
};

inline std::shared_ptr<instrument::PRProperty> Plain(float value, float upper) {
    auto s = std::make_shared<instrument::PRProperty>();
    s->SetDecimals(2);
    s->SetSteps({1, 2, 5, 10});
    s->SetMinValue(0);
    s->SetMaxValue(upper);
    s->SetValue(value);
    // Step index 3 selects 10 from the list {1, 2, 5, 10}.
    s->SetStepIndex(3);
    return s;
}

struct DeltaChannel : testsupport::VoxtraDouble {
    Setting velocity = Plain(5920, 20000);
    Setting range = Plain(100, 10000);
    int printed = 0;
    bool printFails = false;  // PrintResults raises 75
    Setting USVelocity() override { return velocity; }
    Setting Range() override { return range; }
    void PrintResults() override {
        ++printed;
        // The count is raised before the throw, so failed prints are counted too.
        if (printFails) throw platform::AutomationError(platform::err::PathFileAccess);
    }
};

// The A-scan control as the dB/mm dialog reaches it: DBMM per channel index.
struct DbmmControl : platform::Dispatch {
    float values[2] = {0, 0};
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override {
        // Every member other than DBMM raises MemberNotSupported.
        if (id != polyva::id::DBMM) throw platform::AutomationError(platform::err::MemberNotSupported);
        // The first argument is the channel index into values, either 0 or 1.
        const int index = args.at(0).ToInt32();
        // A put stores the second argument; both put and get return the stored value.
        if (kind == platform::InvokeKind::PropertyPut) values[index] = args.at(1).ToSingle();
        return platform::Variant(values[index]);
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        // Name lookup always raises, so callers have to invoke by DispId.
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

using NotifierDouble = testsupport::HotKeyNotifierDouble;

}  // namespace dialogs::test
