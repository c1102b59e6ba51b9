// The upper half of the results page in the FFT display: the spectrum between the
// view's lower and upper frequency across the frame, the mark pictures, and the time
// signal in an inset below the frame's right end.
//   FFTPage spectrum(channel, state, page);
//   spectrum.PrintSpectrum();           // state.ReportListTop becomes 170
#pragma once

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace platform::gfx {
class Canvas;
}

namespace reports {

class FFTPage {
public:
    FFTPage(const ReportChannel& channel, ReportState& state, platform::print::Page& page)
        : ch_(channel), state_(state), page_(page) {}

    void PrintSpectrum();
    // The picture of mark 0, 1 or 2 with its top-left at (x, y), 12 x 12 mm.
    void PrintResPicture(int mark, double x, double y);

    // The 32 x 32 pixel picture of a mark: a light grey disc 18 pixels across in the
    // top-left corner with "1", "2" or "M"; white elsewhere.
    static platform::gfx::Canvas MarkPicture(int mark);

private:
    void DrawSpectrumLine();
    void DrawInset();

    const ReportChannel& ch_;
    ReportState& state_;
    platform::print::Page& page_;
};

}  // namespace reports
