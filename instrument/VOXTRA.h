// The private interface of one measuring channel: how the instrument, its windows and its
// dialogs reach a channel. Every channel object implements it; the host never sees it.
//   std::shared_ptr<VOXTRA> ch = ...;  ch->Initialize(Variant("Kovra1"));
//   ch->ChannelID(std::int16_t{0});    ch->AScan(control);
//   float g = ch->Gain()->Value();     ch->Freeze();
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/Array.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace instrument {

class PRProperty;

// What a channel needs of its own notification object: raise a code to the host before
// returning. A PRNotify given to NotifyObject implements it.
class PRNotifySink {
public:
    virtual ~PRNotifySink() = default;
    virtual void Notify(std::int16_t notifyMessage) = 0;
};

// The highest echo on a channel's shown trace past the initial pulse, read as the display
// draws it: whole on the screen, clipped at its top, below a tenth of it, or no trace.
enum class ShownEcho { Unknown, OnScreen, AboveScreen, Missing };

// Codes a channel sends through its own sink.
namespace voxtra_notify {
constexpr std::int16_t SpecialButtonClick = 101;
constexpr std::int16_t LanguageChanged = 102;
}  // namespace voxtra_notify

// Overloads of one name form one property: the get takes no value, the let or set takes
// it. Objects (controls, picture boxes, buttons, windows, pictures) are automation
// objects; Nothing is nullptr. Arrays are the caller's, passed by reference: their size
// is the capacity, and nothing is written past it. Booleans cross as bool here and as
// -1/0 at the automation boundary. Members that reach a part raise AutomationError 91
// before Initialize has created the parts.
// A channel shared by its owners hands out references to itself, so that what runs
// inside one of its calls (its DGS setup) can hold it.
class VOXTRA : public std::enable_shared_from_this<VOXTRA> {
public:
    using Object = platform::DispatchPtr;
    using Setting = std::shared_ptr<PRProperty>;

    VOXTRA() = default;
    VOXTRA(const VOXTRA&) = delete;
    VOXTRA& operator=(const VOXTRA&) = delete;
    virtual ~VOXTRA() = default;

    // Gives the board and the library-wide state back now, as the channel's end does, for
    // an Initialize that replaces the channel while a running call still holds it: the
    // successor then starts on a board nothing of this channel's end writes over later.
    virtual void ReleaseBoard() {}
    // True once a newer channel, of this instrument or another, claimed the boards this
    // one claimed: a call still running on this channel then belongs to nobody's boards,
    // and its A-scan control may be the newer owner's too.
    [[nodiscard]] virtual bool BoardsSuperseded() const { return false; }

    // The large window that shows the channel; a second one is ignored while one is held.
    virtual void BigScreen(Object window) = 0;
    virtual Object BigScreen() = 0;
    virtual void CalibrateZero() = 0;
    virtual std::int16_t ChannelID() = 0;
    virtual void ChannelID(std::int16_t id) = 0;
    virtual std::int16_t FiringLevel() = 0;
    virtual void FiringLevel(std::int16_t level) = 0;
    virtual std::int16_t VoxtraBase() = 0;
    virtual void SaveToRegistry() = 0;
    virtual bool Slave() = 0;
    virtual void Slave(bool slave) = 0;
    virtual void UnFreeze() = 0;
    virtual void Freeze() = 0;
    virtual void UpdateCTParams() = 0;
    virtual std::int16_t Averaging() = 0;
    virtual void Averaging(std::int16_t averaging) = 0;
    virtual void ChangeDGS2DAC() = 0;
    virtual void CurvedObject(bool curved) = 0;
    virtual bool CurvedObject() = 0;
    virtual bool DGSEnabled() = 0;
    virtual void DGSEnabled(bool& enabled) = 0;
    virtual float Diameter() = 0;
    virtual void Diameter(float diameter) = 0;
    // Not supported: -1.
    virtual std::int16_t FindAllPoints(platform::Array& MeasArray) = 0;
    virtual bool FiniteThickness() = 0;
    virtual void FiniteThickness(bool finite) = 0;
    virtual void Fire(bool State) = 0;
    virtual std::int16_t GetAverageValues(platform::Array& ValArray) = 0;
    // The control's status (0: MeasResult is valid); -1 without a control.
    virtual std::int32_t GetMeasurement(std::int16_t MeasType, float& MeasResult) = 0;
    virtual Setting PulseEnergy() = 0;  // always Nothing
    virtual std::string GetLangString(std::int32_t IDNumber) = 0;
    virtual void DGSAddGain(float gain) = 0;
    virtual float DGSAddGain() = 0;
    virtual void Caption(const std::string& caption) = 0;
    virtual void Thickness(float thickness) = 0;
    virtual float Thickness() = 0;
    virtual std::int16_t TOFDDirection() = 0;
    virtual bool TOFDDOn() = 0;
    virtual void TOFDDOn(bool on) = 0;
    virtual void TOFDDirection(std::int16_t direction) = 0;
    virtual std::int32_t TOFDLineDC() = 0;
    virtual std::string Caption() = 0;
    virtual bool DGSMode() = 0;
    virtual std::string DGSDiam() = 0;
    virtual void DGSMode(bool on) = 0;
    virtual std::int16_t GetValues(platform::Array& ValArray) = 0;
    // Not supported: -1.
    virtual std::int16_t FindAll(platform::Array& MeasArray) = 0;
    // AScanPicture: a picture box, or Nothing.
    virtual void InitializeFromRegistry(Object& AScanPicture) = 0;
    virtual bool IsFreezed() = 0;
    virtual void AScan(Object control) = 0;
    virtual void MeasureDisplay(Object pictureBox) = 0;
    virtual std::int16_t GateLogic(std::int16_t GateIndex) = 0;
    virtual bool GetDacArray(platform::Array& DacArray) = 0;
    virtual void GetPRParArray(platform::Array& PRArray) = 0;
    virtual void AScanPicture(Object pictureBox) = 0;
    virtual bool AScanTOFDMode() = 0;
    virtual void AScanTOFDMode(bool on) = 0;
    virtual void FreezeButton(Object button) = 0;
    virtual std::int32_t RangeMCS() = 0;
    virtual void SetGate(std::int16_t GateNum, float GateStart, float GateWidth) = 0;
    virtual bool ShowLangButton() = 0;
    virtual void ShowLangButton(bool show) = 0;
    virtual void SpecialButton(Object button) = 0;
    virtual void DGSPrbCombobox(Object comboBox) = 0;
    virtual void DGSDiamCombobox(Object comboBox) = 0;
    virtual void MyFFTPanel(Object panel) = 0;
    virtual void MyMenu(Object menu) = 0;
    virtual bool Multilanguage() = 0;  // always True
    virtual void MultilanguageID(std::int32_t languageModule) = 0;
    virtual void Multilanguage(bool) = 0;  // ignored
    virtual std::int32_t MultilanguageID() = 0;
    virtual void Enabled(bool enabled) = 0;
    virtual bool Enabled() = 0;
    virtual void NotifyObject(std::shared_ptr<PRNotifySink> sink) = 0;
    virtual void PrintResults() = 0;
    virtual std::int16_t MenuNo() = 0;
    virtual std::string DGSProbName() = 0;
    virtual void DGSProbName(std::string& name) = 0;
    virtual void MenuNo(std::int16_t menuNo) = 0;
    virtual Setting DacCurve() = 0;
    virtual Setting DacPoints() = 0;
    virtual Setting DacMode() = 0;
    virtual Setting Angle() = 0;
    virtual Setting MeasMode() = 0;
    virtual Setting MeasValue() = 0;
    virtual Setting AlarmSwitch() = 0;
    virtual Setting AlarmLogic() = 0;
    virtual Setting SetupGate() = 0;
    virtual Setting AStart() = 0;
    virtual Setting AThreshold() = 0;
    virtual Setting AWidth() = 0;
    virtual Setting ASwitch() = 0;
    virtual Setting BStart() = 0;
    virtual Setting BSwitch() = 0;
    virtual Setting BThreshold() = 0;
    virtual Setting BWidth() = 0;
    virtual Setting ProbeDelay() = 0;
    virtual Setting HighFFT() = 0;
    virtual Setting LowFFT() = 0;
    virtual Setting Reject() = 0;
    virtual Setting Display() = 0;
    virtual Setting DisplayDelay() = 0;
    virtual void SpecialCaption(const std::string& caption) = 0;
    virtual std::string SpecialCaption() = 0;
    virtual Object SpecialPic() = 0;
    virtual void SpecialPic(Object picture) = 0;
    virtual Setting USVelocity() = 0;
    virtual Setting Range() = 0;
    virtual Setting TransferLoss() = 0;
    virtual Setting MatAtten() = 0;
    virtual Setting RefAtten() = 0;
    virtual Setting Gain() = 0;
    virtual Setting HPF() = 0;
    virtual Setting BPF() = 0;
    virtual Setting Frequency() = 0;
    virtual std::string MetricSystem() = 0;
    virtual Setting LPF() = 0;
    virtual Setting PulserMode() = 0;
    virtual Setting PRF() = 0;
    virtual Setting Damping() = 0;
    virtual Setting PulseWidth() = 0;
    // The windows are shown by the instrument itself: these do nothing.
    virtual void ShowSmallWindow(float FrmLeft, float FrmTop, const platform::Variant& FrmPosition) = 0;
    virtual void ShowMediumWindow(float FrmLeft, float FrmTop, const platform::Variant& FrmPosition) = 0;
    virtual void ShowLargeWindow() = 0;
    virtual void HidePRWindow() = 0;
    virtual void ParameterOpen() = 0;
    virtual void ParameterSave() = 0;
    virtual bool CreateDGSCurve(bool RefBlock) = 0;
    // For the DGS setup's echo buttons, which take a gain only from an echo shown whole.
    virtual ShownEcho ReferenceEcho() = 0;
    // Each argument may be Variant::Missing(): text key name, 16-bit pulser and A/D bases.
    virtual void Initialize(const platform::Variant& RegistryKeyName, const platform::Variant& VoxtraBase,
                            const platform::Variant& ADBase) = 0;
    virtual Setting Tuning() = 0;
    virtual std::string RegKeyName() = 0;
};

}  // namespace instrument
