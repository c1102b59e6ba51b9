/*
 * Converts twips to pixels by dividing and rounding each value on its own.
 */
#include "platform/ui/Twips.h"

#include "platform/base/Rounding.h"

namespace platform::ui {

int TwipsPx(double twips) { return RoundHalfAway(twips / kTwipsPerPixel); }

// Width and height round separately from left and top.
QRect TwipsRect(double left, double top, double width, double height) {
    return {TwipsPx(left), TwipsPx(top), TwipsPx(width), TwipsPx(height)};
}

}  // namespace platform::ui
