// The platform's colour numbers as Qt colours, for the adapters that paint with Qt.
//   painter.setPen(ToQColor(gfx::colors::Yellow));
//   image.fill(ToQRgb(SystemColor(15)));
#pragma once

#include <QColor>
#include <QRgb>

#include "platform/gfx/Color.h"

namespace platform::gfx {

// System colours are resolved first.
QRgb ToQRgb(Color c);
QColor ToQColor(Color c);

}  // namespace platform::gfx
