/*
 * Turns the sizes of the control, a button, the frame and the screen into twips positions for the
 * two-channel window, with pixel margins scaled by the twips-per-pixel factors.
 */
#include "window/MultiLayout.h"

namespace window {

MultiLayout MultiLayout::Compute(TwipsSize control, TwipsSize button, TwipsSize frame, TwipsSize screen, double pxX,
                                 double pxY) {
    MultiLayout l;
    l.controlLeft = 5 * pxX;
    l.controlTop = 5 * pxY;
    const double height = frame.height + control.height + 10 * pxY;
    const double width = frame.width + control.width + button.width + 20 * pxX;
    l.window = {(screen.width - width) / 2, (screen.height - height) / 2, width, height};
    const double innerHeight = height - frame.height;
    l.buttonLeft = l.controlLeft + control.width + 10 * pxX;
    // Centres the three-button column in the inner height: 6450 inner, 810-twip buttons and 15
    // twips per pixel give (6450 - 2430 - 450) / 2 = 1785.
    l.channel1Top = (innerHeight - 3 * button.height - 30 * pxY) / 2;
    l.channel2Top = l.channel1Top + button.height + 10 * pxY;
    l.tbsTop = l.channel2Top + button.height + 20 * pxY;
    return l;
}

}  // namespace window
