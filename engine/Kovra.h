// The engine of one pulser-receiver channel: owns its display, pulser and receiver
// parts, holds the window controls it is given, and runs freeze, menus and change events.
//   auto ch = std::make_shared<Kovra>(DualChannelPolicy());
//   ch->Initialize(Variant("Kovra1"), Variant::Missing(), Variant::Missing());
//   ch->AScan(control);  ch->Freeze();   // the control bound as the policy says
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "display/DACPoint.h"
#include "engine/ChannelPolicy.h"
#include "engine/SinkRef.h"
#include "instrument/DACData.h"
#include "instrument/VOXTRA.h"
#include "platform/registry/Registry.h"
#include "platform/base/Signal.h"

namespace platform::portio {
class BoardClaim;
}  // namespace platform::portio

namespace display {
class KovraDig;
}
namespace instrument {
class KovraPul;
class ParamFile;
class KovraRec;
}  // namespace instrument
namespace reports {
struct ReportState;
}

namespace engine {

struct ParameterFileContent;

class Kovra : public instrument::VOXTRA, public instrument::DACData::Source {
public:
    static constexpr std::int16_t kDefaultPulserBase = 800;
    static constexpr std::int16_t kDefaultADBase = 576;
    static constexpr std::int16_t kFFTPage = 8;

    explicit Kovra(ChannelPolicy policy = DualChannelPolicy());
    ~Kovra() override;
    void ReleaseBoard() override;
    [[nodiscard]] bool BoardsSuperseded() const override;

    // --- Life cycle and wiring.
    void Initialize(const platform::Variant& RegistryKeyName, const platform::Variant& VoxtraBase,
                    const platform::Variant& ADBase) override;
    std::int16_t ChannelID() override;
    void ChannelID(std::int16_t id) override;
    std::int16_t VoxtraBase() override { return pulserBase_; }
    std::string RegKeyName() override { return regKeyName_; }
    std::int16_t ADBase() const noexcept { return adBase_; }
    void Fire(bool State) override;
    void AScan(Object control) override;
    void AScanPicture(Object pictureBox) override;
    void MeasureDisplay(Object pictureBox) override;
    void MyMenu(Object menu) override;
    void MyFFTPanel(Object panel) override;
    void FreezeButton(Object button) override;
    void SpecialButton(Object button) override;
    void SpecialCaption(const std::string& caption) override { specialCaption_ = caption; }
    std::string SpecialCaption() override { return specialCaption_; }
    Object SpecialPic() override { return specialPic_; }
    void SpecialPic(Object picture) override { specialPic_ = std::move(picture); }
    void NotifyObject(std::shared_ptr<instrument::PRNotifySink> sink) override { notify_ = std::move(sink); }
    // The large instrument window, known by its DGS button; anything else raises 13 and
    // is not kept. While one is held a second one is ignored.
    void BigScreen(Object window) override;
    Object BigScreen() override { return window_; }
    void Caption(const std::string& caption) override;
    std::string Caption() override;
    void Enabled(bool enabled) override;
    bool Enabled() override { return enabled_; }
    // With a window: saves the settings, unloads and releases the window; then stops firing.
    void HidePRWindow() override;
    void ShowSmallWindow(float, float, const platform::Variant&) override {}
    void ShowMediumWindow(float, float, const platform::Variant&) override {}
    void ShowLargeWindow() override {}
    void DGSPrbCombobox(Object comboBox) override;
    void DGSDiamCombobox(Object comboBox) override;

    // Names for the printed setup list, by the register code a pulser setting holds.
    static const std::vector<std::string>& DampingNames();
    static const std::vector<std::string>& TuningNames();
    static const std::vector<std::string>& PulseWidthNames();

    // --- Member routing.
    Setting DacCurve() override;
    Setting DacPoints() override;
    Setting DacMode() override;
    Setting Angle() override;
    Setting MeasMode() override;
    Setting MeasValue() override;
    Setting AlarmSwitch() override;
    Setting AlarmLogic() override;
    Setting SetupGate() override;
    Setting AStart() override;
    Setting AThreshold() override;
    Setting AWidth() override;
    Setting ASwitch() override;
    Setting BStart() override;
    Setting BSwitch() override;
    Setting BThreshold() override;
    Setting BWidth() override;
    Setting ProbeDelay() override;
    Setting HighFFT() override;
    Setting LowFFT() override;
    Setting Reject() override;
    Setting Display() override;
    Setting DisplayDelay() override;
    Setting USVelocity() override;
    Setting Range() override;
    Setting TransferLoss() override;
    Setting MatAtten() override;
    Setting RefAtten() override;
    Setting Gain() override;
    Setting HPF() override;
    Setting BPF() override;
    Setting Frequency() override;
    Setting LPF() override;
    Setting PulserMode() override;
    Setting PRF() override;
    Setting Damping() override;
    Setting PulseWidth() override;
    Setting Tuning() override;
    Setting PulseEnergy() override { return nullptr; }

    bool AScanTOFDMode() override;
    void AScanTOFDMode(bool on) override;
    bool CurvedObject() override;
    void CurvedObject(bool curved) override;
    float Diameter() override;
    void Diameter(float diameter) override;
    bool FiniteThickness() override;
    void FiniteThickness(bool finite) override;
    float Thickness() override;
    void Thickness(float thickness) override;
    std::int16_t FiringLevel() override;
    void FiringLevel(std::int16_t level) override;
    bool Slave() override;
    void Slave(bool slave) override;
    bool IsFreezed() override;
    std::int16_t GateLogic(std::int16_t GateIndex) override;
    bool GetDacArray(platform::Array& DacArray) override;
    void SetGate(std::int16_t GateNum, float GateStart, float GateWidth) override;
    // The used DAC (or DGS) points into `points`, never past its end; for the host's DAC
    // data (an array of 40 or a vector converts). Answers how many it wrote.
    [[nodiscard]] std::int16_t GetDACData(std::span<display::DACPoint> points);
    // The same for a host's DACData, in its record form.
    std::int16_t GetDACData(instrument::DACData::Points& points) override;

    std::int16_t Averaging() override;
    void Averaging(std::int16_t averaging) override;
    std::int16_t GetValues(platform::Array& ValArray) override;
    std::int32_t GetMeasurement(std::int16_t MeasType, float& MeasResult) override;
    void UpdateCTParams() override;
    std::int16_t GetAverageValues(platform::Array& ValArray) override;
    std::int32_t RangeMCS() override;
    std::int16_t TOFDDirection() override;
    void TOFDDirection(std::int16_t direction) override;
    bool TOFDDOn() override;
    void TOFDDOn(bool on) override;
    std::int32_t TOFDLineDC() override;
    void CalibrateZero() override {}
    std::int16_t FindAll(platform::Array&) override { return -1; }
    std::int16_t FindAllPoints(platform::Array&) override { return -1; }
    void GetPRParArray(platform::Array& PRArray) override;

    // --- Freeze, peak hold, menus and change events.
    void Freeze() override;
    void FreezePeak();
    void UnFreeze() override;
    // The freeze button's click: live, frozen, peak hold (rectified displays), live.
    void CycleFreeze();
    std::int16_t MenuNo() override { return menuNo_; }
    void MenuNo(std::int16_t menuNo) override;
    // The host's extra button was clicked.
    void NotifySpecialButton();

    // --- Language texts.
    std::string GetLangString(std::int32_t IDNumber) override;
    bool Multilanguage() override { return true; }
    void Multilanguage(bool) override {}
    std::int32_t MultilanguageID() override { return languageHandle_; }
    void MultilanguageID(std::int32_t languageModule) override;
    bool ShowLangButton() override;
    void ShowLangButton(bool show) override;

    // --- Registry persistence. The channel key is Software\Kelvark\<RegKeyName> below
    // HKEY_LOCAL_MACHINE; its DGS snapshot the same below "\PreDGS". A part's stored text that
    // is not a number raises its error; a save the store could not write raises 75.
    void SaveToRegistry() override;
    // Loads the channel; with the window's picture box also the frozen trace.
    void InitializeFromRegistry(Object& AScanPicture) override;
    std::string MetricSystem() override;
    static constexpr const char* kProductKey = "Software\\Kelvark";
    static constexpr const char* kPreDGSSuffix = "\\PreDGS";
    // The channel key's path below HKEY_LOCAL_MACHINE, extended by `suffix`.
    std::string ChannelKeyPath(const std::string& suffix = "") const;
    // Saves the channel below the channel key + `suffix` as one write of the store;
    // with `checkUnit`, nothing while the stored "Metric" belongs to the other unit system.
    void SaveSettings(const std::string& suffix = "", bool checkUnit = true);
    // Loads it from there without the frozen trace, and unfreezes.
    void LoadSettings(const std::string& suffix = "");
    // The DGS snapshot: taken, restored, removed.
    void SavePreDGS() { SaveSettings(kPreDGSSuffix, false); }
    void RestorePreDGS() { LoadSettings(kPreDGSSuffix); }
    void DeletePreDGS();
    // The engine's unit switch: inches unless `factor` is 1.0; the stored channel
    // settings of the old unit system are removed.
    void SetUnitSystem(float factor);
    // After a load: the freeze state the display part brought, and the gain taken
    // before the frozen gain was set (`gainBefore` < 0: none).
    void RestoreFreezeState(float gainBefore);
    // The FFT panel's read-out of the display part's three marks.
    void ShowFFTResults();

    // --- Parameter files: the window's save/open control names the file.
    void ParameterOpen() override;
    void ParameterSave() override;

    // --- DGS setup and lock.
    // The DGS button's click: checks, snapshot, the dialog, then DGS on or the
    // snapshot back.
    void RunDGSSetup();
    void SetNewPulserReceiverCaption();
    void DGS_Mode_Warning_Beep();
    void DGS_Param_Warning_Beep();
    void ChangeDGS2DAC() override;
    bool DGSEnabled() override;
    void DGSEnabled(bool& enabled) override;
    void DGSAddGain(float gain) override;
    float DGSAddGain() override;
    bool DGSMode() override;
    void DGSMode(bool on) override;
    std::string DGSDiam() override;
    std::string DGSProbName() override;
    void DGSProbName(std::string& name) override;
    bool CreateDGSCurve(bool RefBlock) override;
    instrument::ShownEcho ReferenceEcho() override;
    // The results report on the default printer, else as a PDF in the results folder.
    void PrintResults() override;
    // A trace picture at a place on the page: a member of the channel's own interface
    // that nothing calls; it prints nothing.
    void PrintSignal(platform::Array& SignalData, std::int16_t PointsCount, bool RFMode, float XOrg, float YOrg,
                     float PicWidth, float PicHeight);

    // The parts, for the procedures of this library; null before Initialize.
    display::KovraDig* Digital() const noexcept { return dig_.get(); }
    instrument::KovraPul* Pulser() const noexcept { return pul_.get(); }
    instrument::KovraRec* Receiver() const noexcept { return rec_.get(); }

private:
    // Each raises AutomationError 91 while the part does not exist.
    display::KovraDig& Dig() const;
    instrument::KovraPul& Pul() const;
    instrument::KovraRec& Rec() const;
    // The binding while a control is attached, else null.
    display::AScanBinding* Binding() const noexcept;

    // Parameter file: the window's save/open control (91 without a window), applying a
    // file that checked out whole, and the FFT read-out of a stored spectrum.
    platform::DispatchPtr SaveOpenControl() const;
    void ShowFFTSignal(bool show);
    void DBMMOff();
    void ApplyParameterFile(const ParameterFileContent& content, const instrument::ParamFile& file,
                            std::int32_t pulserPosition);
    void ShowStoredFFTResults();

    // Chooses the help file for the channel's language code (HelpFile, NoHelp).
    void FindHelpFile();

    // Freeze helpers.
    void SetFreezeCaption(std::int32_t textId);
    void SetGainLimits(float low, float high);
    [[nodiscard]] float DisplayValue() const;
    // Change events.
    void ConnectParts();
    void DropParts();
    // Makes the channel the keeper of each of its parts' settings.
    void KeepSettings();
    void OnPartChanged();
    void OnChangeDGSState(std::int16_t dacMode);
    // Locks (false) or frees the settings a DGS curve depends on.
    void LockDGSSettings(bool locked);
    [[nodiscard]] bool OpenChannelKey(const std::string& suffix, platform::registry::RegKey& key) const;
    void LoadParts(const platform::registry::RegKey& key, bool withPicture, float& gainBefore);
    void OnReceiverChanged();
    void OnFFTChange(bool on);
    void OnMenuChanged();
    void OnStartMeasure();
    void PassPage(std::int16_t page);

    ChannelPolicy policy_;
    bool boardReleased_ = false;
    std::shared_ptr<platform::portio::BoardClaim> board_;  // what the parts write through
    std::string regKeyName_ = "Kovra";
    std::int16_t pulserBase_ = kDefaultPulserBase;
    std::int16_t adBase_ = kDefaultADBase;
    std::int32_t languageHandle_ = 0;
    bool enabled_ = true;
    std::int16_t menuNo_ = 0;
    std::string specialCaption_;
    Object specialPic_;
    std::shared_ptr<instrument::PRNotifySink> notify_;

    std::unique_ptr<display::KovraDig> dig_;
    std::unique_ptr<instrument::KovraPul> pul_;
    std::unique_ptr<instrument::KovraRec> rec_;
    std::vector<platform::ScopedConnection> partConnections_;

    Object ascanPicture_;
    Object measureDisplay_;
    SinkRef menu_;
    SinkRef fftPanel_;
    SinkRef freezeButton_;
    SinkRef dgsButton_;
    SinkRef specialButton_;
    Object window_;
    // The DGS setup while its dialog runs.
    DGSSetupDialog* runningDGS_ = nullptr;
    // What the channel's reports keep between them; made by the first report.
    std::shared_ptr<reports::ReportState> report_;
};

}  // namespace engine
