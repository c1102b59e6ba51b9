// The bridge from an indexed image to Qt, for views that paint a finished frame.
//   painter.drawImage(target, ToQImage(frame.image), source);
#pragma once

#include "platform/gfx/IndexedCanvas.h"

class QImage;

namespace platform::gfx {

// Wraps the image's pixels without copying them; valid while `image` lives.
QImage ToQImage(const IndexedImage& image);

}  // namespace platform::gfx
