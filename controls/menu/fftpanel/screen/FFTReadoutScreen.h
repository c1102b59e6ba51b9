// Draws the FFT read-out into the panel's picture box: black when there is nothing to
// show, else the result line centred, its symbols and values at 10 pt with 6 pt subscripts.
//   readout.NewMeasure(0, 4.5f, -1.0f);
//   DrawFFTReadout(pictureBox, readout);      // "f", subscript "1", " = 4.5 MHz"
#pragma once

#include "controls/menu/fftpanel/engine/FFTReadout.h"
#include "platform/ui/PictureSurface.h"

namespace controls::menu {

// Mode -1 turns the picture black; modes 0..4 print the line; any other mode clears
// the picture to its back colour.
void DrawFFTReadout(platform::ui::PictureSurface& picture, const FFTReadout& readout);

}  // namespace controls::menu
