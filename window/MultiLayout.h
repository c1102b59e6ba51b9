// Where the two-channel view puts things: the A-scan control near the window's corner,
// the window shrunk around it and centred, and the column of its three buttons. Twips.
//   auto l = MultiLayout::Compute({6000, 6300}, {1455, 810}, frame, screen, 15, 15);
//   form.setGeometry(l.window);  control.move(l.control);  ...
#pragma once

namespace window {

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct TwipsSize {
    double width = 0, height = 0;
};

struct MultiLayout {
    TwipsRect window;   // outer: left, top, width, height
    double controlLeft = 0, controlTop = 0;
    double buttonLeft = 0;
    double channel1Top = 0, channel2Top = 0, tbsTop = 0;

    // `frame` is the outer size minus the inner size; px are twips per pixel.
    static MultiLayout Compute(TwipsSize control, TwipsSize button, TwipsSize frame, TwipsSize screen, double pxX,
                               double pxY);
};

}  // namespace window
