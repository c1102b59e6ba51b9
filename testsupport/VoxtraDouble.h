// A recording stand-in for a channel object: implements the whole channel interface,
// logs each call by member name (with the arguments that matter) and answers the
// values a test gives it.
//   auto channel = std::make_shared<VoxtraDouble>("ch1", &log);
//   channel->measurement = 19.9f;   ...   EXPECT_EQ(channel->calls, (Calls{"Fire(0)"}));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "instrument/VOXTRA.h"

namespace testsupport {

// Each override records a call, answers a field the test set, or both; a test compares `calls` as
// a whole vector of strings for order and reads the public fields for what reached the channel.
// Getters of the fields below log nothing, so reading a value never shows up among the calls.
class VoxtraDouble : public instrument::VOXTRA {
public:
    using Calls = std::vector<std::string>;

    // Entries also go to `sharedLog`, as "<name>:<entry>", when given.
    explicit VoxtraDouble(std::string name = "channel", Calls* sharedLog = nullptr)
        : name_(std::move(name)), sharedLog_(sharedLog) {}

    // The channel's own entries in call order, without the name prefix; filled whether or not a
    // shared log is given.
    Calls calls;

    // What the channel answers.
    Setting gain;
    // Answered by FiringLevel and replaced by its setter, neither of which logs.
    std::int16_t firingLevel = 14;
    // GetMeasurement returns it as is; a non-zero status leaves the caller's MeasResult as it was.
    std::int32_t measurementStatus = 0;
    float measurement = 0;       // written to MeasResult when the status is 0
    // Initialize overwrites it with the key name it is given, so RegKeyName then answers that
    // name.
    std::string regKeyName = "Kovra";
    // Shared by MenuNo's getter and setter; neither logs.
    std::int16_t menuNo = 0;
    // Set by the DGSEnabled setter, which takes a reference but only reads it.
    bool dgsEnabled = true;
    std::string dgsProbName;
    // ReferenceEcho answers it unchanged; Unknown until a test sets it.
    instrument::ShownEcho shownEcho = instrument::ShownEcho::Unknown;
    // The last control AScan was given; an Object that tests false replaces it too.
    Object ascan;
    // Written by the setters.
    std::int16_t channelID = 0;
    bool firing = false;
    // Called after the Fire entry is logged, so whatever the handler does to this double logs
    // after "Fire(...)".
    std::function<void(bool)> onFire;  // a host's handler of what firing raises
    Object lastPicture;          // what InitializeFromRegistry got

    // The members with behaviour of their own.
    void Initialize(const platform::Variant& RegistryKeyName, const platform::Variant& VoxtraBase,
                    const platform::Variant& ADBase) override {
        // The key name is stored before logging, so the entry and RegKeyName agree; the entry
        // joins the three values' texts with commas.
        regKeyName = RegistryKeyName.ToText();
        Log("Initialize(" + regKeyName + "," + VoxtraBase.ToText() + "," + ADBase.ToText() + ")");
    }
    std::int16_t ChannelID() override { return channelID; }
    void ChannelID(std::int16_t id) override {
        channelID = id;
        Log("ChannelID(" + std::to_string(id) + ")");
    }
    void Fire(bool State) override {
        firing = State;
        // true logs as "-1" and false as "0".
        Log(std::string("Fire(") + (State ? "-1" : "0") + ")");
        if (onFire) onFire(State);
    }
    bool DGSEnabled() override { return dgsEnabled; }
    // The caller's value is only read; it stays as passed.
    void DGSEnabled(bool& enabled) override {
        dgsEnabled = enabled;
        Log(std::string("DGSEnabled(") + (enabled ? "-1" : "0") + ")");
    }
    std::int32_t GetMeasurement(std::int16_t MeasType, float& MeasResult) override {
        Log("GetMeasurement(" + std::to_string(MeasType) + ")");
        // E.g. status 0 and measurement 19.9 set MeasResult to 19.9 and return 0; status 5 returns
        // 5 and leaves MeasResult alone.
        if (measurementStatus == 0) MeasResult = measurement;
        return measurementStatus;
    }
    void GetPRParArray(platform::Array& PRArray) override {
        Log("GetPRParArray");
        // Each index from LowerBound to UpperBound inclusive gets its own index as a float, so
        // bounds 1..3 hold 1, 2 and 3; an array whose upper bound lies below its lower gets
        // nothing.
        for (std::int32_t i = PRArray.LowerBound(); i <= PRArray.UpperBound(); ++i) PRArray.Set(i, static_cast<float>(i));
    }
    // Answers the test's `gain` as set, without an entry.
    Setting Gain() override { return gain; }
    std::string RegKeyName() override { return regKeyName; }
    std::int16_t FiringLevel() override { return firingLevel; }
    void FiringLevel(std::int16_t level) override { firingLevel = level; }
    void InitializeFromRegistry(Object& AScanPicture) override {
        // Kept before logging; the entry tells only whether an object came, "picture" or
        // "Nothing", not which one.
        lastPicture = AScanPicture;
        Log(std::string("InitializeFromRegistry(") + (AScanPicture ? "picture" : "Nothing") + ")");
    }
    void AScan(Object control) override {
        // Moved in first, so the entry describes what the field now holds.
        ascan = std::move(control);
        Log(std::string("AScan(") + (ascan ? "control" : "Nothing") + ")");
    }
    std::string DGSProbName() override { return dgsProbName; }
    void DGSProbName(std::string& name) override {
        // Stores the name as given, then rewrites the caller's string, e.g. "B4S" leaves
        // dgsProbName "B4S" and the caller holding "chosen B4S"; the entry carries neither.
        dgsProbName = name;
        name = "chosen " + name;
        Log("DGSProbName");
    }
    std::int16_t MenuNo() override { return menuNo; }
    // Not logged, so a change of menu never appears in `calls`.
    void MenuNo(std::int16_t number) override { menuNo = number; }

    // Every other member only logs its name.
    void BigScreen(Object window) override { Log("BigScreen"); }
    // The log-only getters answer a value-initialised result: 0, false, an empty string or a
    // default-constructed Setting or Object.
    Object BigScreen() override { Log("BigScreen"); return {}; }
    void CalibrateZero() override { Log("CalibrateZero"); }
    std::int16_t VoxtraBase() override { Log("VoxtraBase"); return {}; }
    void SaveToRegistry() override { Log("SaveToRegistry"); }
    bool Slave() override { Log("Slave"); return {}; }
    // A setter and its getter log the same entry, so `calls` cannot tell a read from a write; the
    // same holds for each such pair below.
    void Slave(bool slave) override { Log("Slave"); }
    void UnFreeze() override { Log("UnFreeze"); }
    void Freeze() override { Log("Freeze"); }
    void UpdateCTParams() override { Log("UpdateCTParams"); }
    std::int16_t Averaging() override { Log("Averaging"); return {}; }
    void Averaging(std::int16_t averaging) override { Log("Averaging"); }
    void ChangeDGS2DAC() override { Log("ChangeDGS2DAC"); }
    void CurvedObject(bool curved) override { Log("CurvedObject"); }
    bool CurvedObject() override { Log("CurvedObject"); return {}; }
    float Diameter() override { Log("Diameter"); return {}; }
    void Diameter(float diameter) override { Log("Diameter"); }
    // The Array arguments of the log-only members are left as the caller passed them, and 0 or
    // false is returned.
    std::int16_t FindAllPoints(platform::Array& MeasArray) override { Log("FindAllPoints"); return {}; }
    bool FiniteThickness() override { Log("FiniteThickness"); return {}; }
    void FiniteThickness(bool finite) override { Log("FiniteThickness"); }
    std::int16_t GetAverageValues(platform::Array& ValArray) override { Log("GetAverageValues"); return {}; }
    Setting PulseEnergy() override { Log("PulseEnergy"); return {}; }
    // An empty string for any ID.
    std::string GetLangString(std::int32_t IDNumber) override { Log("GetLangString"); return {}; }
    void DGSAddGain(float gain) override { Log("DGSAddGain"); }
    float DGSAddGain() override { Log("DGSAddGain"); return {}; }
    void Caption(const std::string& caption) override { Log("Caption"); }
    void Thickness(float thickness) override { Log("Thickness"); }
    float Thickness() override { Log("Thickness"); return {}; }
    std::int16_t TOFDDirection() override { Log("TOFDDirection"); return {}; }
    bool TOFDDOn() override { Log("TOFDDOn"); return {}; }
    void TOFDDOn(bool on) override { Log("TOFDDOn"); }
    void TOFDDirection(std::int16_t direction) override { Log("TOFDDirection"); }
    std::int32_t TOFDLineDC() override { Log("TOFDLineDC"); return {}; }
    std::string Caption() override { Log("Caption"); return {}; }
    bool DGSMode() override { Log("DGSMode"); return {}; }
    std::string DGSDiam() override { Log("DGSDiam"); return {}; }
    void DGSMode(bool on) override { Log("DGSMode"); }
    std::int16_t GetValues(platform::Array& ValArray) override { Log("GetValues"); return {}; }
    std::int16_t FindAll(platform::Array& MeasArray) override { Log("FindAll"); return {}; }
    // Always answers false, whatever Freeze or UnFreeze were called before; neither changes any
    // field.
    bool IsFreezed() override { Log("IsFreezed"); return {}; }
    void MeasureDisplay(Object pictureBox) override { Log("MeasureDisplay"); }
    std::int16_t GateLogic(std::int16_t GateIndex) override { Log("GateLogic"); return {}; }
    bool GetDacArray(platform::Array& DacArray) override { Log("GetDacArray"); return {}; }
    void AScanPicture(Object pictureBox) override { Log("AScanPicture"); }
    bool AScanTOFDMode() override { Log("AScanTOFDMode"); return {}; }
    void AScanTOFDMode(bool on) override { Log("AScanTOFDMode"); }
    void FreezeButton(Object button) override { Log("FreezeButton"); }
    std::int32_t RangeMCS() override { Log("RangeMCS"); return {}; }
    void SetGate(std::int16_t GateNum, float GateStart, float GateWidth) override { Log("SetGate"); }
    bool ShowLangButton() override { Log("ShowLangButton"); return {}; }
    void ShowLangButton(bool show) override { Log("ShowLangButton"); }
    void SpecialButton(Object button) override { Log("SpecialButton"); }
    void DGSPrbCombobox(Object comboBox) override { Log("DGSPrbCombobox"); }
    void DGSDiamCombobox(Object comboBox) override { Log("DGSDiamCombobox"); }
    void MyFFTPanel(Object panel) override { Log("MyFFTPanel"); }
    void MyMenu(Object menu) override { Log("MyMenu"); }
    bool Multilanguage() override { Log("Multilanguage"); return {}; }
    void MultilanguageID(std::int32_t languageModule) override { Log("MultilanguageID"); }
    void Multilanguage(bool a0) override { Log("Multilanguage"); }
    std::int32_t MultilanguageID() override { Log("MultilanguageID"); return {}; }
    void Enabled(bool enabled) override { Log("Enabled"); }
    bool Enabled() override { Log("Enabled"); return {}; }
    // The sink is not kept; the double raises nothing on it.
    void NotifyObject(std::shared_ptr<instrument::PRNotifySink> sink) override { Log("NotifyObject"); }
    void PrintResults() override { Log("PrintResults"); }
    Setting DacCurve() override { Log("DacCurve"); return {}; }
    Setting DacPoints() override { Log("DacPoints"); return {}; }
    Setting DacMode() override { Log("DacMode"); return {}; }
    Setting Angle() override { Log("Angle"); return {}; }
    Setting MeasMode() override { Log("MeasMode"); return {}; }
    Setting MeasValue() override { Log("MeasValue"); return {}; }
    Setting AlarmSwitch() override { Log("AlarmSwitch"); return {}; }
    Setting AlarmLogic() override { Log("AlarmLogic"); return {}; }
    Setting SetupGate() override { Log("SetupGate"); return {}; }
    Setting AStart() override { Log("AStart"); return {}; }
    Setting AThreshold() override { Log("AThreshold"); return {}; }
    Setting AWidth() override { Log("AWidth"); return {}; }
    Setting ASwitch() override { Log("ASwitch"); return {}; }
    Setting BStart() override { Log("BStart"); return {}; }
    Setting BSwitch() override { Log("BSwitch"); return {}; }
    Setting BThreshold() override { Log("BThreshold"); return {}; }
    Setting BWidth() override { Log("BWidth"); return {}; }
    Setting ProbeDelay() override { Log("ProbeDelay"); return {}; }
    Setting HighFFT() override { Log("HighFFT"); return {}; }
    Setting LowFFT() override { Log("LowFFT"); return {}; }
    Setting Reject() override { Log("Reject"); return {}; }
    Setting Display() override { Log("Display"); return {}; }
    Setting DisplayDelay() override { Log("DisplayDelay"); return {}; }
    void SpecialCaption(const std::string& caption) override { Log("SpecialCaption"); }
    std::string SpecialCaption() override { Log("SpecialCaption"); return {}; }
    Object SpecialPic() override { Log("SpecialPic"); return {}; }
    void SpecialPic(Object picture) override { Log("SpecialPic"); }
    Setting USVelocity() override { Log("USVelocity"); return {}; }
    Setting Range() override { Log("Range"); return {}; }
    Setting TransferLoss() override { Log("TransferLoss"); return {}; }
    Setting MatAtten() override { Log("MatAtten"); return {}; }
    Setting RefAtten() override { Log("RefAtten"); return {}; }
    Setting HPF() override { Log("HPF"); return {}; }
    Setting BPF() override { Log("BPF"); return {}; }
    Setting Frequency() override { Log("Frequency"); return {}; }
    std::string MetricSystem() override { Log("MetricSystem"); return {}; }
    Setting LPF() override { Log("LPF"); return {}; }
    Setting PulserMode() override { Log("PulserMode"); return {}; }
    Setting PRF() override { Log("PRF"); return {}; }
    Setting Damping() override { Log("Damping"); return {}; }
    Setting PulseWidth() override { Log("PulseWidth"); return {}; }
    // The position arguments of the window members do not reach the log; only the name does.
    void ShowSmallWindow(float FrmLeft, float FrmTop, const platform::Variant& FrmPosition) override { Log("ShowSmallWindow"); }
    void ShowMediumWindow(float FrmLeft, float FrmTop, const platform::Variant& FrmPosition) override { Log("ShowMediumWindow"); }
    void ShowLargeWindow() override { Log("ShowLargeWindow"); }
    void HidePRWindow() override { Log("HidePRWindow"); }
    // Only logged: no file is read or written, and no dialog mode or file name is set.
    void ParameterOpen() override { Log("ParameterOpen"); }
    void ParameterSave() override { Log("ParameterSave"); }
    bool CreateDGSCurve(bool RefBlock) override { Log("CreateDGSCurve"); return {}; }
    // Answers `shownEcho` without an entry, unlike the members around it.
    instrument::ShownEcho ReferenceEcho() override { return shownEcho; }
    // Logs its name and answers a default-constructed Setting, as the other log-only Setting
    // members do.
    Setting Tuning() override { Log("Tuning"); return {}; }


private:
    // The shared copy is pushed first and prefixed with the double's name, e.g. "ch1:Fire(0)",
    // while `calls` keeps "Fire(0)".
    void Log(std::string entry) {
        if (sharedLog_) sharedLog_->push_back(name_ + ":" + entry);
        calls.push_back(std::move(entry));
    }

    // The prefix for shared entries; "channel" unless the constructor is given another.
    std::string name_;
    // Not owned: null for no shared log, otherwise it must outlive every call that logs.
    Calls* sharedLog_;
};

}  // namespace testsupport
