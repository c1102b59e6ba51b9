// The DAC/TCG curve of a channel's display part: the rules of DacMode, DacPoints and
// DacCurve, recording and deleting points through the A-scan control, and taking over
// the control's dB/mm curve. The part owns the point lists; this class keeps the rules.
//   DACCurve curve(dig);  curve.Attach(DigSetting::DacMode, *dig.DacMode());
//   curve.Bind(binding);                          // answers DBMMChange / DBMMCancelled
//   std::int16_t n = curve.CopyDacPoints(points); // for the host's DAC data
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/AScanBinding.h"
#include "display/DACPoint.h"
#include "display/DigSetting.h"
#include "platform/base/Signal.h"

namespace instrument {
class PRProperty;
}

namespace display {

class KovraDig;

class DACCurve {
public:
    explicit DACCurve(KovraDig& dig) : dig_(dig) {}
    ~DACCurve() = default;
    DACCurve(const DACCurve&) = delete;
    DACCurve& operator=(const DACCurve&) = delete;

    // Connects the rule of DacMode, DacPoints or DacCurve; other settings are left alone.
    void Attach(DigSetting setting, instrument::PRProperty& property);
    void DetachAll() { connections_.clear(); }

    // Answers the dB/mm events that come through this binding (null: none).
    void Bind(AScanBinding* binding);

    // The used points of the evaluation curve (DGS list in DGS mode) into `out`, at most
    // its size; 0 without a usable curve (DacMode 0 or 2, fewer than 2 points).
    [[nodiscard]] std::int16_t CopyDacPoints(std::span<DACPoint> out) const;
    // The DGS curve becomes an ordinary DAC curve, DacMode 1 with its rule run (the DGS
    // lock lifted from DacMode); needs a control (91 after the lists and DacMode changed).
    void ConvertDGSToDAC();
    // The curve height of each screen column into the caller's array (the control writes
    // no more than it holds); False without a control or outside DAC, update and DGS.
    [[nodiscard]] bool GetDacArray(platform::Array& dacArray);

    // DacCurve := choice on another rule's behalf: its own rule stays out. The flag never
    // outlives the call, so a choice the setting refuses lets no later change past the rule.
    void SetCurveInternally(float choice);

    // The control's events for this channel, answered inside the control call that raised them.
    void OnDBMMChange(std::int16_t pointCount, platform::Variant& pointStruct);
    void OnDBMMCancelled(platform::Variant& gain);

    // The program writes DAC values (DGS curve, file read): the point rule stays out and
    // DacMode 4 is taken.
    bool m_programDacChange = false;
    // The number of used points of the DGS list.
    std::int16_t m_dgsPointCount = 0;
    // The curve choice the DGS setup gives back; 0 until DAC mode is left or a setup opens.
    std::int16_t m_oldCurve = 0;

private:
    void OnDacMode();
    void OnDacCurve();
    void OnDacPoints();
    void DacModeEnd(int dacMode);
    // Undoes a refused DacPoints change; the nested run beeps.
    void RevertPoints(instrument::PRProperty& points);
    // The binding of the attached control; raises 91 without one.
    AScanBinding& Control() const;
    void ColourDBMMButton(std::uint32_t rgb) const;

    KovraDig& dig_;
    bool curveRevertPending_ = false;
    bool pointsRevertPending_ = false;
    bool dbmmChangeActive_ = false;
    std::vector<platform::ScopedConnection> connections_;
};

}  // namespace display
