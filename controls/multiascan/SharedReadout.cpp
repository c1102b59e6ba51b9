/*
 * One process-wide readout unit, printf-style text and ReadoutFormat behind a single mutex. Each
 * getter copies under the lock, and each setter rewrites the related fields together, so a reader
 * never sees a mix of old and new.
 */
#include "controls/multiascan/SharedReadout.h"

#include <mutex>

#include "platform/base/AsciiText.h"

namespace controls::multiascan {
namespace {

namespace ascan = controls::ascan;

struct State {
    std::mutex mutex;
    std::string unit = "mm";                                  // guarded by mutex
    std::string text = "%3.1f mm";                            // guarded by mutex
    ascan::ReadoutFormat format = ascan::ReadoutFormat::ForUnit("mm");  // guarded by mutex
};

State& Shared() {
    static State state;
    return state;
}

// Only "in" gets three decimals zero-padded to width 5; every other unit, "mm" included, gets one
// decimal.
const char* NumberFormat(const std::string& unit) { return unit == "in" ? "%05.3f" : "%03.1f"; }

}  // namespace

std::string SharedReadout::Unit() {
    std::lock_guard lock(Shared().mutex);
    return Shared().unit;
}

std::string SharedReadout::FormatText() {
    std::lock_guard lock(Shared().mutex);
    return Shared().text;
}

ascan::ReadoutFormat SharedReadout::Format() {
    std::lock_guard lock(Shared().mutex);
    return Shared().format;
}

void SharedReadout::SetUnit(std::string_view unit) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    // Trimmed and lowercased, so " IN " selects the inch format. The unit is appended to the text,
    // giving "%05.3f in".
    s.unit = platform::AsciiLower(platform::TrimBlanks(unit, " "));
    s.text = std::string(NumberFormat(s.unit)) + " " + s.unit;
    s.format = ascan::ReadoutFormat::ForUnit(s.unit);
}

void SharedReadout::LoadUnit(std::string_view unit) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    // Taken verbatim, without trimming or lowercasing. The text gets no unit suffix, and the
    // format is built with UnitShown::No.
    s.unit = std::string(unit);
    s.text = NumberFormat(s.unit);
    s.format = ascan::ReadoutFormat::ForUnit(s.unit, ascan::UnitShown::No);
}

void SharedReadout::ResetFormat() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    // Restores the millimetre text and format but leaves unit unchanged.
    s.text = "%3.1f mm";
    s.format = ascan::ReadoutFormat::ForUnit("mm");
}

}  // namespace controls::multiascan
