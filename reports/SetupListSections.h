// The last sections of the setup list: the DAC/TCG/DGS curve section, the MEASURE
// section with the window's last measured value, and in the FFT display the
// frequencies of the spectrum marks above the list.
//   SetupList list(channel, state, page);
//   SetupListSections(channel, state, page, list).Print();   // after the ALARM section
#pragma once

#include <string>

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace reports {

class SetupList;

class SetupListSections {
public:
    SetupListSections(const ReportChannel& channel, ReportState& state, platform::print::Page& page, SetupList& list)
        : ch_(channel), state_(state), page_(page), list_(list) {}

    void Print();

    // "OFF", "ON" or "ON ± 6dB" (or their language texts) for the curve display.
    std::string CurveState() const;

private:
    void PrintCurveSection();
    void PrintMeasureSection();
    void PrintMeasuredValue();
    void PrintFFTMeasurements();
    void PrintMarkLine(int mark, const char* index);
    // Prints `index` lowered after the "f" just printed.
    void PrintSubscript(const char* index);
    std::string CurveModeText(int mode);

    const ReportChannel& ch_;
    ReportState& state_;
    platform::print::Page& page_;
    SetupList& list_;
    double savedLine_ = 0;
};

}  // namespace reports
