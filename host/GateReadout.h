// The demo's read-out line: gate A's sound path and echo height and gate B's sound
// path, asked of the control with GetMeasurement as an instrument window's timer does.
//   label->setText(QString::fromStdString(GateReadout::Poll(*control)));
//   // "Gate A  12.1 mm  41 %    Gate B  25.0 mm"
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/Dispatch.h"

namespace host {

class GateReadout {
public:
    // Gate B first, so that the markers gate A's measurements leave are the ones shown.
    static std::string Poll(platform::Dispatch& control);

    // One value as shown: the number with its unit, written with the user's decimal
    // separator (`format` takes one e, f or g conversion), or why there is none. A flag
    // the control left untouched (still -1) reads as a dash.
    static std::string Describe(float result, std::int32_t errorFlag, const char* format);
};

}  // namespace host
