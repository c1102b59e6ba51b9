// Forms give their places in twips; on this screen 15 twips make a pixel. Halves of a
// pixel round away from zero.
//   label->setGeometry(TwipsRect(60, 30, 1395, 315));   // 4, 2, 93 x 21
#pragma once

#include <QRect>

namespace platform::ui {

inline constexpr double kTwipsPerPixel = 15;

int TwipsPx(double twips);
inline double PxTwips(int pixels) { return pixels * kTwipsPerPixel; }
QRect TwipsRect(double left, double top, double width, double height);

}  // namespace platform::ui
