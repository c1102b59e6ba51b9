/*
 * Builds the demo's read-out line from three GetMeasurement calls. Each call passes a result and a
 * flag by reference. The flag starts at -1, so a control that leaves it untouched reads as a dash.
 */
#include "host/GateReadout.h"

#include "controls/ascan/ids/VistelIds.h"
#include "platform/base/RegionalNumbers.h"

namespace host {
namespace {

constexpr std::int32_t kNotAnswered = -1;

std::string Measure(platform::Dispatch& control, std::int16_t code, const char* format) {
    float result = 0.0f;
    std::int32_t flag = kNotAnswered;
    // Any value the control returns is ignored; only the two by-reference arguments carry the
    // answer.
    control.Call(vistel::id::GetMeasurement, code, platform::Variant::Ref(result), platform::Variant::Ref(flag));
    return GateReadout::Describe(result, flag, format);
}

}  // namespace

std::string GateReadout::Poll(platform::Dispatch& control) {
    const std::string bPath = Measure(control, vistel::measure::GateBPath, "%.1f mm");
    const std::string aHeight = Measure(control, vistel::measure::GateAHeight, "%.0f %%");
    const std::string aPath = Measure(control, vistel::measure::GateAPath, "%.1f mm");
    return "Gate A  " + aPath + "  " + aHeight + "    Gate B  " + bPath;
}

// Flag 0 formats the result. Flags 1, 2, 3, 5 and 6 name a reason, and any other flag, such as 4
// or -1, gives a dash.
std::string GateReadout::Describe(float result, std::int32_t errorFlag, const char* format) {
    switch (errorFlag) {
    case 0: return platform::FormatForUser(format, {result});
    case 1: return "no echo";
    case 2: return "saturated";
    case 3: return "no signal";
    case 5: return "no trace";
    case 6: return "gate off";
    default: return "-";
    }
}

}  // namespace host
