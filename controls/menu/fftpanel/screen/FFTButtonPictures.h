// The pictures of the FFT read-out panel's buttons, drawn on the 8-bit canvas:
// index 0 is the button face (left transparent by the view), the others ink.
//   IndexedImage peak = FFTButtonPicture(FFTButton::Peak);   // 24 x 24
//   button->setIcon(ToIcon(peak));
#pragma once

#include "controls/menu/fftpanel/engine/FFTReadout.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::menu {

inline constexpr int kButtonPictureSize = 24;

// The palette's roles.
enum class PictureInk : int { Face = 0, Black = 1, Red = 2, Blue = 3, Gray = 4, Pink = 5 };

// The picture of `button`: a peak with a cross at its top, an arrow cursor at a red
// spot, a peak with a double arrow across, the texts -3 dB and -20 dB, a return
// arrow, an eraser.
platform::gfx::IndexedImage FFTButtonPicture(FFTButton button);

}  // namespace controls::menu
