// What one channel's report keeps between and during reports: the captured trace or
// time signal, the spectrum and its marks, where the setup list starts, the Greek font.
//   ReportState state;                       // one per channel, lives as long as it
//   dig.GetAScanTrace(state.ReportTrace);    // the driver's capture
//   state.ReportListTop = 125;               // the graph page's start
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/AScanLink.h"
#include "platform/print/Page.h"

namespace reports {

struct ReportState {
    static constexpr int kSpectrumBins = 1024;

    // A-scan display: the shown trace; FFT display: the time signal of the FFT window.
    std::vector<std::int16_t> ReportTrace;
    // Heights 0..199 (199 the frame's top), bin i at i / 1023 of HighFFT's upper limit.
    std::vector<std::int16_t> ReportSpectrum = std::vector<std::int16_t>(kSpectrumBins, 0);
    // Marks "1", "2" and "M"; a frequency of -1 is a mark not set.
    std::array<display::FFTMark, 3> ReportFFTMarks{};
    // Where the setup list begins on the page, in mm.
    float ReportListTop = 0;
    // The Greek letters' font; exists while a report prints.
    std::optional<platform::print::PageFont> ReportSymbolFont;
    // A report of this channel is printing (window messages handled inside it can ask
    // for another).
    bool Printing = false;
};

}  // namespace reports
