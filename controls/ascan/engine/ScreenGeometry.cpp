/*
 * Maps 0..1023 samples to plot rows: rectified across rows 199..0, RF around centre row 99.
 */
#include "controls/ascan/engine/ScreenGeometry.h"

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

int RectifiedRow(int sample) { return 199 - RoundHalfAway(sample * 399.0 / 1023.0); }
int RFRow(int sample) { return 99 - RoundHalfAway((sample - 511) * 199.0 / 512.0); }

}  // namespace controls::ascan
