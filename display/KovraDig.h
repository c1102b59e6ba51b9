// The display part of one channel: time base, display mode, gates, alarms, measured
// value, FFT band and curve settings as setting objects, pushed to the A-scan control.
//   KovraDig dig;  dig.SetBaseAddress(0x300);       // creates the settings
//   dig.SetAScan(ascan);                            // set up as its binding says
//   dig.Range()->SetValue(250);                     // the rules push it on
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/AScanBinding.h"
#include "display/AScanLink.h"
#include "display/DACCurve.h"
#include "display/DACPoint.h"
#include "display/DGSCurve.h"
#include "display/DisplayBlock.h"
#include "display/DigSetting.h"
#include "display/DisplayRules.h"
#include "display/MeasCaption.h"
#include "instrument/PRProperty.h"
#include "platform/base/Signal.h"
#include "platform/com/LentMemory.h"
#include "platform/registry/Registry.h"

namespace platform::ui {
class PictureSurface;
}

namespace display {

class KovraDig {
public:
    using LoadResult = instrument::LoadResult;
    using SettingPtr = std::shared_ptr<instrument::PRProperty>;

    KovraDig();
    ~KovraDig();
    KovraDig(const KovraDig&) = delete;
    KovraDig& operator=(const KovraDig&) = delete;

    // A time-base, display or curve setting changed.
    platform::Signal<> ChangeOccured;
    // Raised once while the settings are created; the owner answers with SetGainProperty.
    platform::Signal<> SetMyGain;
    // True: the FFT display was entered; False: it was left.
    platform::Signal<bool> FFTChange;
    // The new curve mode (0 none .. 4 DGS).
    platform::Signal<std::int16_t> ChangeDGSState;

    // Curvature of the test object, in the current length unit; the owner reads and
    // writes them for the host.
    float m_diameter = 0;
    bool m_curvedObject = false;
    float m_thickness = 0;
    bool m_finiteThickness = false;

    // --- Identity and creation.
    std::int16_t ChannelID() const noexcept { return channelId_; }
    void SetChannelID(std::int16_t id) { channelId_ = id; }
    std::int16_t BaseAddress() const noexcept { return baseAddress_; }
    // Keeps the base (no port is ever written) and creates every setting afresh with
    // its limits, steps and start value in the current unit system.
    void SetBaseAddress(std::int16_t address);
    bool AScanTOFDMode() const noexcept { return tofdMode_; }
    void SetAScanTOFDMode(bool on);
    // Keeps the language library handle (0: built-in texts) and re-captions.
    void SetLanguage(std::uint32_t languageModule);
    void ApplyCaptions();

    // --- The settings: null before SetBaseAddress. The members below that use them
    //     raise AutomationError 91 until then, before they change anything.
    const SettingPtr& Setting(DigSetting setting) const { return settings_[static_cast<std::size_t>(setting)]; }
    const SettingPtr& USVelocityParam() const { return Setting(DigSetting::USVelocity); }
    const SettingPtr& RangeParam() const { return Setting(DigSetting::Range); }
    const SettingPtr& DisplayDelay() const { return Setting(DigSetting::DisplayDelay); }
    const SettingPtr& Display() const { return Setting(DigSetting::Display); }
    const SettingPtr& Reject() const { return Setting(DigSetting::Reject); }
    const SettingPtr& LowFFT() const { return Setting(DigSetting::LowFFT); }
    const SettingPtr& HighFFT() const { return Setting(DigSetting::HighFFT); }
    const SettingPtr& ProbeDelay() const { return Setting(DigSetting::ProbeDelay); }
    const SettingPtr& AStart() const { return Setting(DigSetting::AStart); }
    const SettingPtr& AWidth() const { return Setting(DigSetting::AWidth); }
    const SettingPtr& AThreshold() const { return Setting(DigSetting::AThreshold); }
    const SettingPtr& ASwitch() const { return Setting(DigSetting::ASwitch); }
    const SettingPtr& BStart() const { return Setting(DigSetting::BStart); }
    const SettingPtr& BWidth() const { return Setting(DigSetting::BWidth); }
    const SettingPtr& BThreshold() const { return Setting(DigSetting::BThreshold); }
    const SettingPtr& BSwitch() const { return Setting(DigSetting::BSwitch); }
    const SettingPtr& SetupGate() const { return Setting(DigSetting::SetupGate); }
    const SettingPtr& AlarmSwitch() const { return Setting(DigSetting::AlarmSwitch); }
    const SettingPtr& AlarmLogic() const { return Setting(DigSetting::AlarmLogic); }
    const SettingPtr& MeasValue() const { return Setting(DigSetting::MeasValue); }
    const SettingPtr& MeasMode() const { return Setting(DigSetting::MeasMode); }
    const SettingPtr& Angle() const { return Setting(DigSetting::Angle); }
    const SettingPtr& DacMode() const { return Setting(DigSetting::DacMode); }
    const SettingPtr& DacPoints() const { return Setting(DigSetting::DacPoints); }
    const SettingPtr& DacCurve() const { return Setting(DigSetting::DacCurve); }
    const SettingPtr& TransferLoss() const { return Setting(DigSetting::TransferLoss); }
    const SettingPtr& MaterialAtten() const { return Setting(DigSetting::MaterialAtten); }
    const SettingPtr& ReferenseAtten() const { return Setting(DigSetting::ReferenseAtten); }

    // --- Unit system and measurement caption.
    // Refits velocity, range and gate settings after the unit system changed; needs a
    // control (AutomationError 91 before anything changes).
    void ApplyUnitSystem();
    void ResetCurvature();
    void SetMeasureDisplay(platform::ui::PictureSurface* box);
    // The entry of the current measured value, "_" marks included.
    std::string MeasCaption() const;
    void DrawMeasCaption(const std::string& indexText);

    // --- The A-scan control.
    // Keeps the control; a control (not null) is set up as its binding's protocol says
    // (AScanLink::Attach). The channel's calls and curve events go through `binding`, the
    // multichannel control's when none is given.
    void SetAScan(platform::DispatchPtr control, std::unique_ptr<AScanBinding> binding = nullptr);
    AScanBinding* Binding() const noexcept { return binding_.get(); }
    // The channel that owns this part: its listeners to the control and the DGS dialog's
    // lists hold it while they run, since a host may release it inside their events.
    void SetKeeper(std::weak_ptr<void> keeper);
    const std::weak_ptr<void>& Keeper() const noexcept { return keeper_; }
    const platform::DispatchPtr& AScan() const noexcept { return link_.Control(); }
    void RefreshAScan() { link_.Refresh(); }
    // The control calls by number, for the channel's own modes of the control.
    AScanLink& Link() noexcept { return link_; }
    void PushTimebase() { link_.PushTimebase(); }
    void PushGates() { link_.PushGates(); }
    // Activates the page on every setting; ignored while no control is attached.
    void SetMenuNo(std::int16_t menuNo);
    std::int16_t MenuNo() const noexcept { return menuNo_; }
    // 0 alarm off, 1 positive, 2 negative; a gate index outside 0..1 raises 9.
    std::int16_t GateLogic(std::int16_t gateIndex) const;
    void SetGateLogic(std::int16_t gateIndex, std::int16_t logic);
    void SetGatePosition(std::int16_t gateNum, float start, float width);
    void SetGainProperty(SettingPtr gain) { gain_ = std::move(gain); }
    const SettingPtr& GainProperty() const noexcept { return gain_; }
    void SetEnabled(bool enabled);
    // The frozen picture lives in the control.
    void SetAScanPicture(platform::ui::PictureSurface*) {}

    bool IsFreezed() const noexcept { return frozen_; }
    bool IsFreezePeak() const noexcept { return peakHold_; }
    void FreezeAScan() { link_.Freeze(); }
    void UnfreezeAScan() { link_.Unfreeze(); }
    void FreezePeakAScan() { link_.FreezePeak(); }
    // Re-scales the frozen trace by the difference to the gain at freeze time.
    void SetGainChange(float newGain) { link_.GainChange(newGain); }
    [[nodiscard]] std::int16_t GetAScanTrace(std::vector<std::int16_t>& trace) { return link_.GetAScanTrace(trace); }
    [[nodiscard]] std::int16_t GetFFTAnalyzer(std::vector<std::int16_t>& spectrum, std::vector<std::int16_t>& signal) {
        return link_.GetFFTAnalyzer(spectrum, signal);
    }
    void GetFFTMarks(std::array<FFTMark, 3>& marks) { link_.GetFFTMarks(marks); }

    // --- Curve points the control reads and writes in place.
    DACPointList& DacCurvePoints() noexcept { return dacCurvePoints_; }
    DACPointList& DgsCurvePoints() noexcept { return dgsCurvePoints_; }
    // The DGS curve is the evaluation curve.
    bool DGSMode() const noexcept { return dgsMode_; }
    // The rules and control protocol of the DAC curve.
    DACCurve& Curve() noexcept { return curve_; }
    const DACCurve& Curve() const noexcept { return curve_; }
    // The DGS curves and values.
    DGSCurve& Dgs() noexcept { return dgs_; }
    const DGSCurve& Dgs() const noexcept { return dgs_; }

    // --- The subkey "Digital" of an open channel key.
    // Writes every display value, the curves and the frozen trace; answers the first
    // failed write (the rest is still written). The frozen trace needs a control.
    [[nodiscard]] platform::registry::RegStatus SaveDigitalSettings(const platform::registry::RegKey& channelKey);
    // Reads them back and writes missing values back; does nothing without a control.
    // A stored text that is not a number ends the load with its error.
    LoadResult LoadDigitalSettings(const platform::registry::RegKey& channelKey, bool withPicture);

    // --- Parameter file. The block as the file keeps it; asks the control for the picture on the screen.
    [[nodiscard]] DisplayBlock CaptureDisplayBlock();
    // Applies a block whose file checked out whole: alarms, DGS values, curves,
    // settings, the picture frozen on the control and the curvature. Needs the control.
    void ApplyDisplayBlock(const DisplayBlock& block);

private:
    friend class AScanLink;
    friend class DACCurve;
    friend class DGSCurve;
    friend class DisplayRules;

    instrument::PRProperty& Make(DigSetting setting);
    // A stored 2 × alarm on + alarm logic of gate 0 or 1.
    void TakeGateAlarmWord(std::size_t gate, std::int32_t word);
    // A stored DGS attenuation or transfer loss into its setting and its copy.
    void TakeAttenuation(DigSetting setting, float& copy);
    [[nodiscard]] platform::registry::RegStatus SaveFrozenPicture(const platform::registry::RegKey& key);
    void LoadFrozenPicture(const platform::registry::RegKey& key);
    // False, and the DGS mode off, when the stored DGS curve cannot be read.
    bool LoadDgsArray(const platform::registry::RegKey& key);
    bool LoadDacArray(const platform::registry::RegKey& key);
    void CreateTimebase();
    void CreateGates();
    void CreateRest();
    bool Exists(DigSetting setting) const { return Setting(setting) != nullptr; }
    // A setting that does not exist yet (before SetBaseAddress) raises 91, as any
    // unset object does.
    instrument::PRProperty& At(DigSetting setting) const;
    void RequireSettings() const { (void)At(DigSetting::USVelocity); }

    std::array<SettingPtr, kDigSettingCount> settings_;
    std::int16_t channelId_ = 0;
    std::int16_t baseAddress_ = 0;
    std::uint32_t languageModule_ = 0;
    bool tofdMode_ = false;
    bool frozen_ = false;
    bool peakHold_ = false;
    bool dgsMode_ = false;
    std::int16_t menuNo_ = 0;
    std::array<std::int16_t, 2> gateAlarmOn_{};
    std::array<std::int16_t, 2> gateAlarmLogic_{};
    // Remembered across the RF and FFT displays and the DAC rules.
    std::int16_t savedReject_ = 0;
    std::int16_t savedDacCurve_ = 1;
    bool curveSetInternally_ = false;
    SettingPtr gain_;
    DACPointList dacCurvePoints_{};
    // Lent for the channel's life: the control fills it after a dB/mm event's answer.
    platform::LentMemory dacCurvePointsLent_{std::as_writable_bytes(std::span<DACPoint>(dacCurvePoints_))};
    DACPointList dgsCurvePoints_{};
    std::array<FFTMark, 3> fftMarks_{};
    display::MeasCaption caption_;
    AScanLink link_{*this};
    DACCurve curve_{*this};
    DGSCurve dgs_{*this};
    std::weak_ptr<void> keeper_;
    // After the curve: it goes first, and with it every curve event.
    std::unique_ptr<AScanBinding> binding_;
    DisplayRules rules_{*this};
};

}  // namespace display
