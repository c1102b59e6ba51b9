// The numbers of the curve mode (DacMode) as its list numbers them; the rules of the
// display part and the channel compare against these. Display modes are the controls'
// DisplayMode (VistelIds.h).
//   if (Whole(dig.DacMode()->Value()) == curve::kDgs) ...
#pragma once

namespace display {

namespace curve {
constexpr int kNone = 0;
constexpr int kDac = 1;
constexpr int kTcg = 2;
constexpr int kUpdate = 3;
constexpr int kDgs = 4;
}  // namespace curve

}  // namespace display
