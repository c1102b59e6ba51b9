/*
 * Supplies the caption and list texts of each display setting, in the chosen language or built in.
 * Table holds one row per setting with a caption text id, a built-in caption and list entries with
 * ids of their own. Caption and List look the row up and take the built-in texts when the language
 * module is 0; otherwise they load each text by id from that module and append the entry's suffix.
 * Entries with id 0 stay built in for every language.
 */
#include "display/DisplayTexts.h"

#include <array>

#include "instrument/PRModule.h"

namespace display {

namespace {

// A list entry: language text `id` followed by `suffix`, or with no library `builtin`.
// An id of 0 marks a fixed text, the same in every language.
struct Entry {
    int id;
    const char* builtin;
    // Appended only to a loaded text, so id 171 plus "-First" gives the language's flank text with
    // that ending.
    const char* suffix = "";
};

struct Texts {
    DigSetting setting;
    int captionId;
    const char* caption;
    std::vector<Entry> list;
};

// Shared by the gate and alarm switches; text 110 also serves as the OFF of the measured values
// and the None of the curve mode.
const std::vector<Entry> kOffOn = {{110, "OFF"}, {159, "ON"}};

const std::vector<Texts>& Table() {
    // Built once, on first use. List order matches the values the settings hold: Display 3 is RF,
    // and DacCurve 4 is Curve±6dB.
    static const std::vector<Texts> table = {
        {DigSetting::USVelocity, 130, "&US Velocity", {}},
        {DigSetting::Range, 129, "R&ange", {}},
        {DigSetting::DisplayDelay, 131, "Display D&elay", {}},
        {DigSetting::Display,
         138,
         "D&isplay",
         {{167, "Full"}, {169, "PosHalf"}, {170, "NegHalf"}, {168, "RF"}, {0, "FFT"}}},
        {DigSetting::Reject, 132, "&Reject", {}},
        {DigSetting::LowFFT, 255, "Lo&wer Freq", {}},
        {DigSetting::HighFFT, 256, "&Upper Freq", {}},
        {DigSetting::ProbeDelay, 155, "P&robe Delay", {}},
        {DigSetting::AStart, 140, "aSt&art", {}},
        {DigSetting::AWidth, 141, "a&Width", {}},
        {DigSetting::AThreshold, 142, "aThr&eshold", {}},
        {DigSetting::ASwitch, 139, "aSwi&tch", kOffOn},
        {DigSetting::BStart, 144, "bSt&art", {}},
        {DigSetting::BWidth, 145, "b&Width", {}},
        {DigSetting::BThreshold, 146, "bThr&eshold", {}},
        {DigSetting::BSwitch, 143, "bSwi&tch", kOffOn},
        {DigSetting::SetupGate, 149, "Se&tup Gate", {{120, "Gate A"}, {121, "Gate B"}}},
        {DigSetting::AlarmSwitch, 147, "Alarm S&witch", kOffOn},
        {DigSetting::AlarmLogic, 148, "Alarm &Logic", {{157, "Positive"}, {158, "Negative"}}},
        {DigSetting::MeasValue,
         153,
         "Meas &Value",
         {{110, "OFF"},  {0, "T(A)"}, {0, "s(A)"}, {0, "t(A)"}, {0, "a(A)"}, {0, "V(A)"},    {0, "H(a)"},
          {0, "T(B)"},   {0, "s(B)"}, {0, "t(B)"}, {0, "a(B)"}, {0, "V(B)"}, {0, "H(B)"},    {0, "_DT"},
          {0, "_Ds"},    {0, "_Dt"},  {0, "_Da"},  {0, "_DV"},  {0, "_DVC(A)"}, {0, "_DVC(B)"}}},
        {DigSetting::MeasMode,
         154,
         "M&eas Mode",
         {{171, "Flank"}, {172, "Top"}, {171, "Flank-First", "-First"}, {172, "Top-First", "-First"}}},
        {DigSetting::Angle, 156, "A&ngle", {}},
        {DigSetting::DacMode,
         150,
         "DAC/&TCG/DGS",
         {{110, "None"}, {163, "DAC"}, {165, "TCG"}, {166, "Update"}, {164, "DGS"}}},
        {DigSetting::DacPoints, 151, "&Rec", {}},
        {DigSetting::DacCurve,
         152,
         "S&how DAC",
         {{160, "Curve Off"},
          {161, "Curve On"},
          {162, "Curve\u00B12dB", "2dB"},
          {162, "Curve\u00B14dB", "4dB"},
          {162, "Curve\u00B16dB", "6dB"},
          {162, "Curve\u00B18dB", "8dB"},
          {162, "Curve\u00B110dB", "10dB"},
          {162, "Curve\u00B112dB", "12dB"},
          {162, "Curve\u00B114dB", "14dB"}}},
        {DigSetting::TransferLoss, 187, "&Transfer Loss", {}},
        {DigSetting::MaterialAtten, 186, "&Material Attenuation", {}},
        {DigSetting::ReferenseAtten, 188, "Refere&nce Attenuation", {}},
    };
    return table;
}

// Linear search; a setting without a row gets the first row's texts.
const Texts& TextsOf(DigSetting setting) {
    for (const auto& t : Table())
        if (t.setting == setting) return t;
    return Table().front();  // every setting has a row
}

}  // namespace

std::string DisplayTexts::Caption(DigSetting setting, std::uint32_t languageModule) {
    const Texts& t = TextsOf(setting);
    // 0 stands for no language module, so the built-in caption is returned.
    if (languageModule == 0) return t.caption;
    return instrument::LoadLanguageString(languageModule, t.captionId);
}

std::vector<std::string> DisplayTexts::List(DigSetting setting, std::uint32_t languageModule) {
    std::vector<std::string> list;
    for (const Entry& e : TextsOf(setting).list) {
        // Fixed texts such as FFT and the measured-value names stay built in for every language.
        if (languageModule == 0 || e.id == 0)
            list.emplace_back(e.builtin);
        else
            list.push_back(instrument::LoadLanguageString(languageModule, e.id) + e.suffix);
    }
    return list;
}

}  // namespace display
