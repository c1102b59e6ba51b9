// What a report reads of its channel: the display, receiver and pulser parts, the
// language, the name tables and the DGS values, and the texts in the page's variant.
//   ReportChannel ch{dig, rec, pul};  ch.language = 0;     // the English variant
//   page.Print(ch.Pick(218, "Gain = "), LineEnd::Stay);   // text 218 or the literal
//   float range = ch.Value(dig.RangeParam());
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace display {
class AScanBinding;
class KovraDig;
}  // namespace display
namespace instrument {
class KovraPul;
class KovraRec;
class PRProperty;
}  // namespace instrument

namespace reports {

// The values of the active DGS curve that the curve section lists.
struct DGSReportValues {
    std::string probeName;  // fixed fields of 10 characters, as kept
    std::string diameter;
    float refAtten = 0;      // dB/m
    float matAtten = 0;      // dB/m
    float transferLoss = 0;  // dB
};

struct ReportChannel {
    ReportChannel(display::KovraDig& digital, instrument::KovraRec& receiver, instrument::KovraPul& pulser)
        : dig(digital), rec(receiver), pul(pulser) {}

    display::KovraDig& dig;
    instrument::KovraRec& rec;
    instrument::KovraPul& pul;
    // The language library handle; 0 prints the English variant.
    std::int32_t language = 0;
    // Names by register code (damping, tuning, pulse width); empty tables name nothing.
    std::vector<std::string> dampingNames;
    std::vector<std::string> tuningNames;
    std::vector<std::string> pulseWidthNames;
    // Asked only while the curve mode is DGS.
    std::function<DGSReportValues()> dgs;
    // Handles the thread's pending window messages once.
    std::function<void()> processMessages;

    bool English() const noexcept { return language == 0; }
    // Language text `id` (the built-in one where the library lacks it).
    std::string Text(std::int32_t id) const;
    // The English literal in the English variant, else language text `id`.
    std::string Pick(std::int32_t id, std::string_view english) const;
    // A setting's value; a setting that does not exist raises 91.
    static float Value(const std::shared_ptr<instrument::PRProperty>& setting);
    // A setting's value as a whole number, halves to even.
    static int Whole(const std::shared_ptr<instrument::PRProperty>& setting);
    // The A-scan control's binding; raises 91 when none is attached.
    display::AScanBinding& Control() const;
};

// The name at a register code; a code outside the table raises 9.
const std::string& NameAt(const std::vector<std::string>& table, int code);

}  // namespace reports
