// The unit and number format of the multichannel control's distance read-outs: one
// for the whole process, so every instance and every channel shows the same.
//   SharedReadout::SetUnit("  IN ");              // "in", "%05.3f in"
//   channelEngine.SetReadoutFormat(SharedReadout::Format());
#pragma once

#include <string>
#include <string_view>

#include "controls/ascan/engine/ReadoutFormat.h"

namespace controls::multiascan {

class SharedReadout {
public:
    // "mm" until a `MeasUnit` put or a property load.
    static std::string Unit();
    // The format as a C format text: "%05.3f in", "%03.1f" after a load.
    static std::string FormatText();
    static controls::ascan::ReadoutFormat Format();

    // `MeasUnit` put: trimmed and lower-cased; the format appends a blank and the unit.
    static void SetUnit(std::string_view unit);
    // A property load: the unit as stored; the format shows the bare number.
    static void LoadUnit(std::string_view unit);
    // A new channel object: "%3.1f mm", the unit text kept.
    static void ResetFormat();
};

}  // namespace controls::multiascan
