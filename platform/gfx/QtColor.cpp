/*
 * Both conversions go through ToQRgb, so a colour's QColor and QRgb always agree.
 */
#include "platform/gfx/QtColor.h"

namespace platform::gfx {

QRgb ToQRgb(Color c) {
    const Color rgb = ResolveColor(c);
    return qRgb(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

QColor ToQColor(Color c) { return QColor(ToQRgb(c)); }

}  // namespace platform::gfx
