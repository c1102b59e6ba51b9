// The display part in the registry subkey "Digital": the settings, the gate alarms, the
// DAC and DGS curves and values, the curved object and the frozen trace.
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <span>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/CurveArray.h"
#include "display/FrozenPicture.h"
#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "instrument/PRModule.h"
#include "platform/base/NumberText.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {

namespace reg = platform::registry;
using instrument::LoadResult;
using instrument::PRProperty;
using instrument::RegReadString;
using instrument::RegWriteString;

constexpr const char* kSubkey = "Digital";
// Highest reflector index that dgsLastEquDia may hold. With 10 reflectors it would be 9.
constexpr int kMaxDiameterIndex = static_cast<int>(DGSTable::kReflectors) - 1;
// Display modes from 0 up to this value are saved with picture data. Any mode outside that range
// saves only the FreezePic flag.
constexpr int kSpectrumMode = polyva::Spectrum;

// Rows 3 to 22 as they are written.
constexpr std::pair<const char*, DigSetting> kSaved[] = {
    {"Angle", DigSetting::Angle},         {"aStart", DigSetting::AStart},         {"aSwitch", DigSetting::ASwitch},
    {"aWidth", DigSetting::AWidth},       {"aThreshold", DigSetting::AThreshold}, {"bStart", DigSetting::BStart},
    {"bSwitch", DigSetting::BSwitch},     {"bWidth", DigSetting::BWidth},         {"bThreshold", DigSetting::BThreshold},
    {"DisplayDelay", DigSetting::DisplayDelay}, {"Display", DigSetting::Display}, {"HighFFT", DigSetting::HighFFT},
    {"LowFFT", DigSetting::LowFFT},       {"MeasMode", DigSetting::MeasMode},     {"MeasValue", DigSetting::MeasValue},
    {"ProbeDelay", DigSetting::ProbeDelay}, {"Range", DigSetting::Range},         {"Reject", DigSetting::Reject},
    {"SetupGate", DigSetting::SetupGate}, {"USVelocity", DigSetting::USVelocity},
};
// The order they are read in: the time base before the gates that depend on it.
constexpr std::pair<const char*, DigSetting> kLoaded[] = {
    {"USVelocity", DigSetting::USVelocity}, {"DisplayDelay", DigSetting::DisplayDelay}, {"Reject", DigSetting::Reject},
    {"Display", DigSetting::Display},     {"Range", DigSetting::Range},           {"HighFFT", DigSetting::HighFFT},
    {"LowFFT", DigSetting::LowFFT},       {"ProbeDelay", DigSetting::ProbeDelay}, {"Angle", DigSetting::Angle},
    {"aStart", DigSetting::AStart},       {"aWidth", DigSetting::AWidth},         {"aThreshold", DigSetting::AThreshold},
    {"aSwitch", DigSetting::ASwitch},     {"bStart", DigSetting::BStart},         {"bWidth", DigSetting::BWidth},
    {"bThreshold", DigSetting::BThreshold}, {"bSwitch", DigSetting::BSwitch},     {"SetupGate", DigSetting::SetupGate},
};

std::string Number(float value) { return platform::NumberText(value); }
std::string Number(int value) { return std::to_string(value); }
// Flags are written as "1" or "0", and the load treats only an exact "1" as on.
std::string Flag(bool on) { return on ? "1" : "0"; }
int Whole(float value) { return static_cast<int>(platform::RoundHalfEven(value)); }

// Keeps the first failure of a series of writes; deleting a value that is not there
// is no failure.
struct Writes {
    // Stays Success until the first failing status arrives. Later statuses never replace it.
    reg::RegStatus first = reg::RegStatus::Success;
    // Returns the status it was given, so a caller can still test that single write.
    reg::RegStatus operator<<(reg::RegStatus st) {
        if (first == reg::RegStatus::Success) first = st;
        return st;
    }
    void Delete(const reg::RegKey& key, const std::string& name) {
        const reg::RegStatus st = reg::RegDeleteValue(key, name);
        // A missing value counts as already deleted.
        if (st != reg::RegStatus::NotFound) *this << st;
    }
};

reg::RegStatus WriteBinary(const reg::RegKey& key, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return reg::RegSetValue(key, name, reg::ValueType::Binary, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The bytes of a binary value, probed for its size first; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadBinary(const reg::RegKey& key, const std::string& name) {
    std::uint32_t size = 0;
    // The first query passes no buffer and only learns the size. MoreData is accepted as well as
    // Success.
    const reg::RegStatus probe = reg::RegQueryValue(key, name, nullptr, nullptr, size);
    if (probe != reg::RegStatus::Success && probe != reg::RegStatus::MoreData) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    // An empty value skips the second query and yields an empty byte vector.
    if (size > 0 && reg::RegQueryValue(key, name, nullptr, bytes.data(), size) != reg::RegStatus::Success)
        return std::nullopt;
    return bytes;
}

// Reads text values; a missing or empty one is written back from the current value.
class TextReader {
public:
    // Holds a reference to the key, so the reader must not outlive it.
    explicit TextReader(const reg::RegKey& key) : key_(key) {}

    // The stored text, or nullopt after writing `current` back.
    std::optional<std::string> Read(const std::string& name, const std::string& current) const {
        std::string text = RegReadString(key_, name);
        if (!text.empty()) return text;
        // A failed write-back is only logged. Either way the caller gets nullopt and keeps its
        // current value.
        if (const auto st = RegWriteString(key_, name, current); st != reg::RegStatus::Success)
            std::cerr << "registry: \"" << name << "\" could not be written back (status "
                      << static_cast<std::int32_t>(st) << ")\n";
        return std::nullopt;
    }
    LoadResult Single(const std::string& name, float& value) const {
        const auto text = Read(name, Number(value));
        if (!text) return {};
        const platform::ParsedNumber n = platform::ParseSingleText(*text, platform::DecimalSeparator::PointOrComma);
        // A text that does not convert returns its error code and leaves the value as it was.
        if (n.error != platform::NumberTextError::None) return {static_cast<int>(n.error)};
        value = static_cast<float>(n.value);
        return {};
    }
    // A number text rounded (halves to even) into the integer type.
    template <class Int>
    LoadResult Integer(const std::string& name, Int& value) const {
        // The write-back text comes from the value cast to int.
        const auto text = Read(name, Number(static_cast<int>(value)));
        if (!text) return {};
        return Parse(*text, value);
    }
    LoadResult Text(const std::string& name, std::string& value) const {
        // Stored text passes through DGSValues::Fixed before it replaces the value.
        if (const auto text = Read(name, value)) value = DGSValues::Fixed(*text);
        return {};
    }

    template <class Int>
    static LoadResult Parse(const std::string& text, Int& value) {
        const platform::ParsedNumber n = platform::ParseNumberText(text, platform::DecimalSeparator::PointOrComma);
        if (n.error != platform::NumberTextError::None) return {static_cast<int>(n.error)};
        // Rounds before the range check, so "2.5" gives 2 and "32767.5" gives 32768, which is
        // Overflow for int16.
        const double whole = platform::RoundHalfEven(n.value);
        if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max())
            return {platform::err::Overflow};
        value = static_cast<Int>(whole);
        return {};
    }

private:
    const reg::RegKey& key_;
};

// Accepts three spellings each of true and false. Any other text must parse as a number, and a
// non-zero number is true, so "-1" gives true. Returns false only when the text does not convert.
bool ParseBoolean(const std::string& text, bool& value) {
    if (text == "True" || text == "true" || text == "TRUE") return value = true, true;
    if (text == "False" || text == "false" || text == "FALSE") return value = false, true;
    double number = 0;
    const platform::ParsedNumber n = platform::ParseNumberText(text, platform::DecimalSeparator::PointOrComma);
    if (n.error != platform::NumberTextError::None) return false;
    number = n.value;
    value = number != 0;
    return true;
}

}  // namespace

// Every write is attempted even after one fails, and the first failing status is returned. The
// subkey is opened or created under the channel key.
reg::RegStatus KovraDig::SaveDigitalSettings(const reg::RegKey& channelKey) {
    RequireSettings();
    reg::RegKey key;
    if (const auto st = reg::RegCreateKey(channelKey, kSubkey, key); st != reg::RegStatus::Success) return st;
    Writes w;
    // Each gate's word is 2 * on + logic, the same packing the load reads back.
    for (std::size_t g = 0; g < 2; ++g)
        w << RegWriteString(key, g == 0 ? "GateALogic" : "GateBLogic",
                            Number(2 * gateAlarmOn_[g] + gateAlarmLogic_[g]));
    // The settings are written in kSaved order.
    for (const auto& [name, setting] : kSaved) w << At(setting).SaveToRegistry(key, name);

    PRProperty& dacPoints = At(DigSetting::DacPoints);
    PRProperty& dacMode = At(DigSetting::DacMode);
    PRProperty& dacCurve = At(DigSetting::DacCurve);
    auto saveCurveSettings = [&](bool withPoints) {
        if (withPoints) w << dacPoints.SaveToRegistry(key, "DacPoints");
        w << dacMode.SaveToRegistry(key, "DacMode");
        w << dacCurve.SaveToRegistry(key, "DacCurve");
    };
    // A curve that cannot be stored leaves texts that the next load reads as no curve.
    auto curveFallback = [&](const char* countName) {
        // Count, mode and curve are written as "0", and OldDacCurve as "1", the same values a load
        // sets when no curve array is read.
        for (const char* name : {countName, "DacMode", "DacCurve"}) w << RegWriteString(key, name, "0");
        w << RegWriteString(key, "OldDacCurve", "1");
    };

    // The DAC block.
    const int dacCount = Whole(dacPoints.Value());
    // With no DAC points the array is removed, but the curve settings are still written.
    if (dacCount == 0) {
        w.Delete(key, "DACArray");
        saveCurveSettings(true);
    } else if (const auto st = WriteBinary(
                   key, "DACArray", CurveArray::Encode(std::span(dacCurvePoints_).first(static_cast<std::size_t>(dacCount))));
               st != reg::RegStatus::Success) {
        // The failure is recorded, and the curve texts are replaced so the next load reads no
        // curve.
        w << st;
        curveFallback("DacPoints");
    } else {
        saveCurveSettings(true);
        w << RegWriteString(key, "OldDacCurve", Number(static_cast<int>(savedDacCurve_)));
    }

    // The DGS block.
    const int dgsCount = std::clamp<int>(curve_.m_dgsPointCount, 0, kCurvePoints);
    if (dgsCount == 0) {
        w.Delete(key, "DGSArray");
        // This block rewrites values the DAC block has already written: DacMode and DacCurve
        // always, and DacPoints except when the DGS array is stored.
        saveCurveSettings(true);
    } else if (const auto st = WriteBinary(
                   key, "DGSArray", CurveArray::Encode(std::span(dgsCurvePoints_).first(static_cast<std::size_t>(dgsCount))));
               st != reg::RegStatus::Success) {
        w << st;
        curveFallback("DGSPoints");
    } else {
        saveCurveSettings(false);
        w << RegWriteString(key, "OldDacCurve", Number(static_cast<int>(savedDacCurve_)));
        // DGSPoints is written only when the DGS array was stored.
        w << RegWriteString(key, "DGSPoints", Number(dgsCount));
    }

    const DGSValues& v = dgs_.Values();
    // Diameter and thickness are rounded to three decimals, so 12.34567 is written as 12.346.
    const std::pair<const char*, std::string> dgsRows[] = {
        {"dgsMode", dgsMode_ ? "True" : "False"},
        {"dgsProbeName", DGSValues::Fixed(v.probeName)},
        {"dgsAngle", Number(v.angle)},
        {"dgsCrstEffDia", Number(v.crystalDia)},
        {"dgsPoints", Number(dgsCount)},
        {"dgsDelayMM", Number(v.delayMM)},
        {"dgsDelayUSVel", Number(v.delayVelocity)},
        {"dgsProbeFreq", Number(v.probeFreq)},
        {"dgsMetUSVel", Number(v.matVelocity)},
        {"dgsMatAtten", Number(v.matAtten)},
        {"dgsTransferLoss", Number(v.transferLoss)},
        {"dgsRefAtten", Number(v.refAtten)},
        {"dgsAddGain", Number(v.addGain)},
        {"dgsDiameter", DGSValues::Fixed(v.diameterText)},
        {"dgsLastEquDia", Number(static_cast<int>(v.diameterIndex))},
        {"OldAngle", Number(v.oldAngle)},
        {"OldCurve", Number(static_cast<int>(curve_.m_oldCurve))},
        {"OldDacMode", Number(static_cast<int>(v.oldDacMode))},
        {"OldDacPoints", Number(static_cast<int>(v.oldDacPoints))},
        {"OldDispDelay", Number(v.oldDispDelay)},
        {"OldGain", Number(v.oldGain)},
        {"dgsGain", Number(v.dgsGain)},
        {"OldProbDelay", Number(v.oldProbDelay)},
        {"OldRange", Number(v.oldRange)},
        {"OldUSVel", Number(v.oldUSVel)},
        {"CurvedObj", Flag(m_curvedObject)},
        {"Diameter", Number(static_cast<float>(platform::RoundHalfEven(m_diameter, 3)))},
        {"KnownThick", Flag(m_finiteThickness)},
        {"Thickness", Number(static_cast<float>(platform::RoundHalfEven(m_thickness, 3)))},
    };
    // Every row is written even after an earlier write fails.
    for (const auto& [name, text] : dgsRows) w << RegWriteString(key, name, text);

    // A picture is saved when the trace is frozen or held. Otherwise FreezePic is "0" and any old
    // PicData is deleted.
    if (frozen_ || peakHold_) {
        w << SaveFrozenPicture(key);
    } else {
        w << RegWriteString(key, "FreezePic", "0");
        w.Delete(key, "PicData");
    }
    return w.first;
}

reg::RegStatus KovraDig::SaveFrozenPicture(const reg::RegKey& key) {
    Writes w;
    const std::int16_t mode = link_.DisplayMode();
    // "2" marks a peak-hold picture and "1" a plain frozen one.
    const std::string held = peakHold_ ? "2" : "1";
    if (mode < 0 || mode > kSpectrumMode) {
        // For a mode outside the range, only the flag is written, and PicData is left as it was.
        w << RegWriteString(key, "FreezePic", held);
        return w.first;
    }
    FrozenPicture pic;
    pic.spectrumForm = mode == kSpectrumMode;
    std::int16_t count = 0;
    if (pic.spectrumForm) {
        pic.spectrum.assign(FrozenPicture::kSpectrumValues, 0);
        count = link_.GetFFTAnalyzer(pic.spectrum, pic.trace);
        link_.GetFFTMarks(pic.marks);
    } else {
        count = link_.GetAScanTrace(pic.trace);
    }
    // When the control returns no points, the flag is "0" and PicData is removed.
    if (count <= 0) {
        w << RegWriteString(key, "FreezePic", "0");
        w.Delete(key, "PicData");
        return w.first;
    }
    // The trace is cut to the count the control reported.
    pic.trace.resize(static_cast<std::size_t>(count));
    const bool written = (w << WriteBinary(key, "PicData", pic.Encode())) == reg::RegStatus::Success;
    // FreezePic is non-zero only when PicData was stored.
    w << RegWriteString(key, "FreezePic", written ? held : "0");
    return w.first;
}

LoadResult KovraDig::LoadDigitalSettings(const reg::RegKey& channelKey, bool withPicture) {
    // Without an attached control nothing is read, and an empty result is returned.
    if (!link_.Attached()) return {};
    RequireSettings();
    // Curve points are cleared on the control before the stored ones are read.
    link_.ClearCurvePoints();
    reg::RegKey key;
    if (reg::RegCreateKey(channelKey, kSubkey, key) != reg::RegStatus::Success) return {};
    const TextReader in(key);

    for (std::size_t g = 0; g < 2; ++g) {
        // The current word is the fallback and the text written back when the value is missing.
        std::int32_t logic = 2 * gateAlarmOn_[g] + gateAlarmLogic_[g];
        if (auto r = in.Integer(g == 0 ? "GateALogic" : "GateBLogic", logic); !r) return r;
        TakeGateAlarmWord(g, logic);
    }
    // Settings load in kLoaded order. The first one that fails to convert ends the load.
    for (const auto& [name, setting] : kLoaded) {
        if (auto r = At(setting).LoadFromRegistry(key, name); !r) return r;
    }
    // SetupGate 0 selects gate A and any other value gate B. The shown alarm settings follow the
    // selected gate.
    const auto shown = static_cast<std::size_t>(At(DigSetting::SetupGate).Value() == 0 ? 0 : 1);
    At(DigSetting::AlarmLogic).SetValue(gateAlarmLogic_[shown]);
    At(DigSetting::AlarmSwitch).SetValue(gateAlarmOn_[shown]);
    if (auto r = At(DigSetting::MeasMode).LoadFromRegistry(key, "MeasMode"); !r) return r;
    if (auto r = At(DigSetting::MeasValue).LoadFromRegistry(key, "MeasValue"); !r) return r;

    // The curved object: missing values are not written back.
    const bool metric = instrument::Module().UnitText == "mm";
    m_curvedObject = RegReadString(key, "CurvedObj") == "1";
    m_finiteThickness = RegReadString(key, "KnownThick") == "1";
    // A missing diameter or thickness clears its flag and takes a default in the current unit: 500
    // or 20 for the diameter, 10 or 0.5 for the thickness. Text that does not convert ends the
    // load.
    for (auto [name, value, flag, missing] :
         {std::tuple{"Diameter", &m_diameter, &m_curvedObject, metric ? 500.0f : 20.0f},
          std::tuple{"Thickness", &m_thickness, &m_finiteThickness, metric ? 10.0f : 0.5f}}) {
        const std::string text = RegReadString(key, name);
        if (text.empty()) {
            *flag = false;
            *value = missing;
            continue;
        }
        const platform::ParsedNumber n = platform::ParseSingleText(text, platform::DecimalSeparator::PointOrComma);
        if (n.error != platform::NumberTextError::None) return {static_cast<int>(n.error)};
        *value = static_cast<float>(n.value);
    }

    // A missing dgsMode is written back as "True" or "False". Text that does not parse ends the
    // load with TypeMismatch.
    if (const auto text = in.Read("dgsMode", dgsMode_ ? "True" : "False")) {
        bool on = false;
        if (!ParseBoolean(*text, on)) return {platform::err::TypeMismatch};
        dgsMode_ = on;
    }
    instrument::Module().DGSActive = dgsMode_;

    DGSValues& v = dgs_.Values();
    // A count or reflector no list holds makes the stored DGS curve unusable.
    auto listIndex = [&](const char* name, std::int16_t& target, int high) {
        std::int32_t n = target;
        const LoadResult r = in.Integer(name, n);
        if (!r) return r;
        if (n >= 0 && n <= high) {
            target = static_cast<std::int16_t>(n);
        } else {
            dgsMode_ = false;
            curve_.m_dgsPointCount = 0;
        }
        return r;
    };
    // The setting takes its copy as it is read.
    auto attenuation = [&](const char* name, float& copy, DigSetting setting) {
        const LoadResult r = in.Single(name, copy);
        if (r) TakeAttenuation(setting, copy);
        return r;
    };
    // Each value is taken as it is read: one that does not convert ends the load before
    // any later value is taken or written back.
    const std::function<LoadResult()> dgsReads[] = {
        [&] { return in.Text("dgsProbeName", v.probeName); },
        [&] { return in.Single("dgsAngle", v.angle); },
        [&] { return in.Single("dgsCrstEffDia", v.crystalDia); },
        [&] { return listIndex("dgsPoints", curve_.m_dgsPointCount, kCurvePoints); },
        [&] { return in.Single("dgsDelayMM", v.delayMM); },
        [&] { return in.Single("dgsDelayUSVel", v.delayVelocity); },
        [&] { return in.Single("dgsProbeFreq", v.probeFreq); },
        [&] { return in.Single("dgsMetUSVel", v.matVelocity); },
        [&] { return attenuation("dgsMatAtten", v.matAtten, DigSetting::MaterialAtten); },
        [&] { return attenuation("dgsTransferLoss", v.transferLoss, DigSetting::TransferLoss); },
        [&] { return attenuation("dgsRefAtten", v.refAtten, DigSetting::ReferenseAtten); },
        [&] { return in.Single("dgsAddGain", v.addGain); },
        [&] { return in.Text("dgsDiameter", v.diameterText); },
        [&] { return listIndex("dgsLastEquDia", v.diameterIndex, kMaxDiameterIndex); },
        [&] { return in.Single("OldAngle", v.oldAngle); },
        [&] { return in.Integer("OldCurve", curve_.m_oldCurve); },
        [&] { return in.Integer("OldDacMode", v.oldDacMode); },
        [&] { return in.Integer("OldDacPoints", v.oldDacPoints); },
        [&] { return in.Single("OldDispDelay", v.oldDispDelay); },
        [&] { return in.Single("OldGain", v.oldGain); },
        [&] { return in.Single("dgsGain", v.dgsGain); },
        [&] { return in.Single("OldProbDelay", v.oldProbDelay); },
        [&] { return in.Single("OldRange", v.oldRange); },
        [&] { return in.Single("OldUSVel", v.oldUSVel); },
    };
    for (const auto& read : dgsReads) {
        if (auto r = read(); !r) return r;
    }

    PRProperty& dacPoints = At(DigSetting::DacPoints);
    PRProperty& dacMode = At(DigSetting::DacMode);
    PRProperty& dacCurve = At(DigSetting::DacCurve);
    {
        // DacPoints is parsed outside TextReader. Missing text writes the current setting back,
        // and a parse error is returned only after the change flag has been cleared.
        const std::string text = RegReadString(key, "DacPoints");
        curve_.m_programDacChange = true;
        std::int16_t points = 0;
        LoadResult r{};
        if (text.empty())
            (void)dacPoints.SaveToRegistry(key, "DacPoints");
        else if (r = TextReader::Parse(text, points); r)
            dacPoints.SetValue(points);
        curve_.m_programDacChange = false;
        if (!r) return r;
    }

    // Both arrays are read on separate lines, so the DAC array is read even when the DGS array was
    // read.
    const bool dgsRead = LoadDgsArray(key);
    const bool dacRead = LoadDacArray(key);
    if (dgsRead || dacRead) {
        const std::string modeText = RegReadString(key, "DacMode");
        if (modeText.empty()) {
            (void)dacMode.SaveToRegistry(key, "DacMode");
        } else {
            std::int16_t mode = 0;
            if (auto r = TextReader::Parse(modeText, mode); !r) return r;
            curve_.m_programDacChange = true;
            dacMode.SetValue(mode);
            curve_.m_programDacChange = false;
        }
        const std::string curveText = RegReadString(key, "DacCurve");
        std::int16_t choice = 0;
        // Without DacCurve text, the choice is 1 for more than one point in DAC or Update mode, so
        // 3 points in DAC mode give 1. Any other case gives 0.
        if (curveText.empty()) {
            const int mode = Whole(dacMode.Value());
            choice = dacPoints.Value() > 1 && (mode == curve::kDac || mode == curve::kUpdate) ? 1 : 0;
        } else if (auto r = TextReader::Parse(curveText, choice); !r) {
            return r;
        }
        curve_.SetCurveInternally(choice);
        const std::string savedText = RegReadString(key, "OldDacCurve");
        // OldDacCurve falls back to 0 when the text is missing.
        savedDacCurve_ = 0;
        if (!savedText.empty()) {
            if (auto r = TextReader::Parse(savedText, savedDacCurve_); !r) return r;
        }
        const auto count = platform::Variant(dacPoints.Value()).ToInt16();
        // In DGS mode the milestones come from the DGS points, using the count held by the
        // DacPoints setting.
        if (Whole(dacMode.Value()) == curve::kDgs) {
            link_.SetCurveMileStones(0, count, dgsCurvePoints_.data());
            link_.PutInteger(AScanLink::Member::DACMode, curve::kDgs);
        } else if (dacPoints.Value() > 0) {
            link_.SetCurveMileStones(0, count, dacCurvePoints_.data());
        }
        link_.PutInteger(AScanLink::Member::CurveMode, dacCurve.Value());
    } else {
        curve_.m_programDacChange = true;
        // With no usable array the curve is off and OldDacCurve becomes 1, the same values the
        // save fallback writes.
        dacMode.SetValue(curve::kNone);
        dacPoints.SetValue(0);
        curve_.m_programDacChange = false;
        savedDacCurve_ = 1;
    }
    // Its choices depend on the gates and the curve mode just set.
    if (auto r = At(DigSetting::MeasValue).LoadFromRegistry(key, "MeasValue"); !r) return r;

    // Only a load that includes the picture restores it and closes the key. Any other load clears
    // both picture flags.
    if (withPicture) {
        LoadFrozenPicture(key);
        key.Close();
        link_.Refresh();
    } else {
        frozen_ = false;
        peakHold_ = false;
    }
    return {};
}

bool KovraDig::LoadDgsArray(const reg::RegKey& key) {
    // A zero or negative count skips the read. A missing or undecodable array also turns DGS mode
    // off.
    const auto count = static_cast<std::size_t>(std::max<int>(curve_.m_dgsPointCount, 0));
    const auto bytes = count == 0 ? std::nullopt : ReadBinary(key, "DGSArray");
    if (!bytes || !CurveArray::Decode(*bytes, count, dgsCurvePoints_)) {
        dgsMode_ = false;
        return false;
    }
    return true;
}

bool KovraDig::LoadDacArray(const reg::RegKey& key) {
    const int count = Whole(At(DigSetting::DacPoints).Value());
    // Returns false for no points without reading. Unlike the DGS case, a failure changes no mode.
    if (count <= 0) return false;
    const auto bytes = ReadBinary(key, "DACArray");
    return bytes && CurveArray::Decode(*bytes, static_cast<std::size_t>(count), dacCurvePoints_);
}

void KovraDig::LoadFrozenPicture(const reg::RegKey& key) {
    const std::string kind = RegReadString(key, "FreezePic");
    // Only an exact "0" clears both flags. Missing text still goes on to PicData.
    if (kind == "0") {
        frozen_ = false;
        peakHold_ = false;
        return;
    }
    const auto bytes = ReadBinary(key, "PicData");
    const bool spectrumForm = link_.DisplayMode() == kSpectrumMode;
    // A value of another length than its count gives is not a picture.
    const auto pic = bytes ? FrozenPicture::Decode(*bytes, spectrumForm) : std::nullopt;
    // When no picture can be decoded, only frozen_ is cleared, and peakHold_ keeps its value.
    if (!pic) {
        frozen_ = false;
        return;
    }
    FrozenPicture p = *pic;
    // The form follows the control's current display mode.
    if (spectrumForm) {
        link_.Freeze();
        link_.SetFFTValues(p.spectrum, p.trace);
        link_.SetFFTMarks(p.marks);
        return;
    }
    link_.Freeze();
    // Any kind other than "1", such as "2", restores peak hold before the points.
    if (kind != "1") link_.FreezePeak();
    link_.SetAScanPoints(p.trace);
}

}  // namespace display
