// The DGS curves of a channel's display part: probe and reflector-size choice from the
// probe files and the DGS table, the back-wall, reflector and evaluation curves on the
// A-scan control, the gain that brings the reflector to the evaluation height, the DGS
// mode and the values kept for the registry and the parameter file.
//   dig.Dgs().ChooseProbe("PROBE1");  dig.Dgs().ChooseDiameter(3);
//   if (dig.Dgs().CreateDGSCurve(false)) dig.Dgs().SetDGSMode(true);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/DGSTable.h"
#include "display/DigSetting.h"
#include "instrument/VOXTRA.h"
#include "platform/base/Signal.h"
#include "platform/com/Dispatch.h"
#include "platform/com/SinkRef.h"

namespace instrument {
class PRProperty;
}

namespace display {

class KovraDig;

// The DGS values of a channel, as they persist. The point count lives with the curve
// rules (DACCurve::m_dgsPointCount), the saved curve choice there too (m_oldCurve).
struct DGSValues {
    static constexpr std::size_t kTextLength = 10;

    std::string probeName = std::string(kTextLength, ' ');
    float probeFreq = 0;
    float crystalDia = 0;
    float delayMM = 0;
    float delayVelocity = 0;
    float matVelocity = 0;
    float angle = 0;
    float addGain = 0;
    float probeRange = 0;
    float refAtten = 0;
    float matAtten = 0;
    float transferLoss = 0;
    std::int16_t diameterIndex = 0;
    std::string diameterText = std::string(kTextLength, ' ');
    float dgsGain = 0;
    // The settings when a DGS setup opened outside DGS mode.
    float oldGain = 0;
    float oldRange = 0;
    float oldAngle = 0;
    float oldDispDelay = 0;
    float oldProbDelay = 0;
    float oldUSVel = 0;
    std::int16_t oldDacMode = 0;
    std::int16_t oldDacPoints = 0;

    // The texts are 10 characters of the ANSI code page (Windows-1252), held as UTF-8:
    // cut or blank-filled to 10 characters.
    static std::string Fixed(std::string_view text);
};

class DGSCurve {
public:
    static constexpr std::int16_t kBackWallCurve = 1;
    static constexpr std::int16_t kReflectorCurve = 2;
    static constexpr std::size_t kDiameters = DGSTable::kReflectors;

    explicit DGSCurve(KovraDig& dig) : dig_(dig) {}
    DGSCurve(const DGSCurve&) = delete;
    DGSCurve& operator=(const DGSCurve&) = delete;

    // The folder of the probe files and the table, and the table in it.
    static std::filesystem::path Folder();
    static std::filesystem::path TablePath();
    static bool TableExists();

    DGSValues& Values() noexcept { return values_; }
    const DGSValues& Values() const noexcept { return values_; }

    // Connects the change rule of TransferLoss, MaterialAtten or ReferenseAtten.
    void Attach(DigSetting setting, instrument::PRProperty& property);
    void DetachAll() { connections_.clear(); }

    // The probe's file taken over: time base set, the 14 diameter texts answered (and
    // listed in the diameter box when one is held). A missing or short probe file or
    // table raises 53 or 62, a delay line without velocity 11, before anything changes.
    std::vector<std::string> ChooseProbe(const std::string& probeName);
    // The reflector `index` (0..13, else 9) with its item text: curves 1 and 2 on the
    // control, DacMode 4. Needs a probe chosen before (a zero velocity raises 11).
    void ChooseDiameter(std::int16_t index, const std::string& text);
    const std::array<float, kDiameters>& Diameters() const noexcept { return diameters_; }

    void CreateBlueCurve();
    void CreateEquivalentCurve();
    // The gain that brings the reflector curve to the evaluation height; False, with the
    // box shown and nothing else changed, when it would leave 0..120 dB. Raises 11
    // before a diameter was chosen.
    [[nodiscard]] bool CreateDGSCurve(bool refBlock);
    // The highest point of the control's trace past the initial pulse, as the display
    // draws it (in RF its distance from the zero line); Unknown while it shows no trace.
    instrument::ShownEcho ShownReferenceEcho();
    void SetDGSMode(bool on);

    // The setup dialog's combo boxes (null: handed back). Their clicks choose.
    void SetProbCombobox(platform::DispatchPtr box);
    void SetDiamCombobox(platform::DispatchPtr box);
    // The setup dialog's probe list is held: the DGS settings follow the menu pages.
    bool ProbeListAttached() const noexcept { return static_cast<bool>(probeBox_); }

    // The last index n used after a diameter choice; -1 when no distance lies past the
    // delay line.
    std::int16_t LastIndex() const noexcept { return last_; }

private:
    using Ratios = std::array<float, DGSTable::kDistances>;

    // The amplitude factor of the two-way sound attenuation (dB/m) up to point j.
    float Factor(std::size_t j, float attenuation) const;
    std::size_t PointCount() const noexcept { return static_cast<std::size_t>(last_ + 1); }
    float Maximum(const Ratios& ratio, float attenuation) const;
    // Points 0..n of the DGS list: the times and the amplitudes of `ratio` against
    // `maximum`, at least `floorAmplitude`; a zero maximum raises 11.
    void Build(const Ratios& ratio, float attenuation, float maximum, std::int16_t floorAmplitude);
    void SendCurve(std::int16_t curveIndex);
    void CurveVisible(std::int16_t curveIndex, bool visible);
    void OnProbeClick();
    void OnDiamClick();
    void ShowDGSError() const;

    KovraDig& dig_;
    DGSValues values_;
    // Working tables, rebuilt by every choice.
    std::array<float, kDiameters> diameters_{};
    std::array<float, DGSTable::kDistances> times_{};
    std::array<float, DGSTable::kDistances> backWall_{};
    std::array<float, DGSTable::kDistances> reflector_{};
    float delayTime_ = 0;
    std::int16_t last_ = 0;
    float backWallMax_ = 0;
    float reflectorMax_ = 0;
    // A diameter was chosen: the attenuation rules may rebuild the curves.
    bool curvesReady_ = false;
    platform::SinkRef probeBox_;
    platform::SinkRef diamBox_;
    std::vector<platform::ScopedConnection> connections_;
};

}  // namespace display
